/*
 * Reads an ISO 9660 file system straight out of a disc image and offers it as a small file
 * interface and as one of the program's volumes. Opening finds the primary volume descriptor and
 * takes the root directory from it; paths are then walked from that root, with directories loaded
 * by extent through a small cache and their records checked while they are parsed. File streams
 * share the opened state with the image object, so they keep working after it is destroyed. The
 * volume opens its image on first use and keeps its finished listings in a second cache.
 */
#include "platform/discimage.h"

#include <cdio/bytesex.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/discreaders.h"
#include "platform/terminal.h"

namespace {

constexpr uint32_t blocksize = ISO_BLOCKSIZE;
constexpr int maxvolumedescriptors = 32;   // descriptors looked at after block 16
constexpr uint32_t maxdirectorysize = 16u << 20;
constexpr std::size_t maxdepth = 32;
constexpr std::size_t cacheddirectories = 8;
constexpr std::size_t volumelabelsize = 11;
constexpr std::size_t recordnameoffset = 33;  // the name follows the fixed part of a record

// find_primary_descriptor() copies one whole block into this struct; with another size the copy
// would run past the block or leave fields unset.
static_assert(sizeof(iso9660_pvd_t) == blocksize);

// libcdio reports through a log handler whose default writes to the
// terminal and ends the process on errors; neither may happen under the
// program's screen, and every problem is reported by this module itself.
void ignore_library_message(cdio_log_level_t, const char*) {}

void silence_library() {
    // The library has one log handler for the whole process, so it is installed once, even when
    // several threads open images together.
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(ignore_library_message); });
}

// Rounds up: 2048 bytes give 1 block, 2049 give 2 and 0 gives 0. Adding 2047 before dividing would
// wrap for sizes near the 32-bit limit.
uint32_t blocks_for(uint32_t bytes) { return bytes / blocksize + (bytes % blocksize != 0); }

// --- Directory records -----------------------------------------------------
// The name as DOS shows a CD's names: version and a closing dot removed,
// upper case, cut to 8.3. Characters that would split a DOS path are
// replaced, so that no name of an image can reach another folder.
std::string dos_name(const char* raw, std::size_t length) {
    // The recorded name has no terminator, so the length bounds the copy. Traced through,
    // "longfilename.html;1" loses its version, becomes upper case and is cut to LONGFILE.HTM.
    std::string name(raw, length);
    name = name.substr(0, name.find(';'));
    // A name without extension may be recorded as "README.;1"; it has to match a path that says
    // README.
    if (!name.empty() && name.back() == '.') name.pop_back();
    for (char& c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || c == '\\' || c == '/' || c == ':') c = '_';
    }
    name = upper_ascii(name);
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) return name.substr(0, 8);
    std::string extension = name.substr(dot + 1, 3);
    return name.substr(0, std::min<std::size_t>(dot, 8)) + (extension.empty() ? "" : "." + extension);
}

int32_t record_time(const iso9660_dtime_t& recorded) {
    // A month outside 1 to 12 or a day of 0 counts as no date and gives 0.
    if (recorded.dt_month < 1 || recorded.dt_month > 12 || recorded.dt_day < 1) return 0;
    struct tm broken = {};
    if (!iso9660_get_dtime(&recorded, false, &broken)) return 0;
    time_t seconds = timegm(&broken);
    // Dates before 1970 and a timegm failure (-1) become 0, and dates past January 2038 the
    // largest 32-bit value; a plain cast could wrap them into unrelated times.
    return static_cast<int32_t>(std::clamp<time_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

DiscEntry record_entry(const iso9660_dir_t& record, const char* name) {
    DiscEntry entry;
    entry.name = dos_name(name, record.filename.len);
    entry.directory = (record.file_flags & ISO_DIRECTORY) != 0;
    entry.hidden = (record.file_flags & ISO_EXISTENCE) != 0;
    // ISO 9660 stores these numbers in both byte orders; from_733 turns such a pair into one host
    // number.
    entry.size = from_733(record.size);
    entry.extent = from_733(record.extent);
    entry.time = record_time(record.recording_time);
    return entry;
}

// One parsed directory. `entries` keeps the image's order for listings, and `index` gives a name's
// place in it. Two names cut to the same 8.3 form both stand in `entries`, but the index keeps the
// first, so a path leads to that one.
struct directory {
    uint32_t extent = 0;
    std::vector<DiscEntry> entries;
    std::unordered_map<std::string, std::size_t> index;  // name -> entry
};

std::string shown_path(const std::vector<std::string>& components) {
    std::string shown = "\\";
    for (const std::string& component : components) shown += component + "\\";
    return shown;
}

}  // namespace

// --- The image --------------------------------------------------------------
struct DiscImage::state {
    std::string hostpath;
    std::unique_ptr<sector_source> sectors;
    std::string label;
    // Filled from the volume descriptor when the image is opened. Its name stays empty, which is
    // what stat() hands out for the root.
    DiscEntry root;
    std::string pending;
    // Found by extent, not by path, so two paths to one directory share an entry.
    std::list<std::shared_ptr<const directory>> cache;  // most recent first

    void note(const std::string& problem) {
        // A problem met while another is pending is dropped; take_error() makes room for the next
        // one.
        if (pending.empty()) pending = hostpath + ": " + problem;
    }
    // Names longer than 8.3 (an image made with -l, or ISO level 2 and
    // up) are cut to 8.3 here, but DOS cannot open them by either name:
    // the first one met is named, once for the image.
    bool longnamenoted = false;
    void note_long_name(std::string_view recorded, const std::string& shown) {
        // The version is cut off first, so that ";1" does not count towards the length of the
        // name.
        std::string name(recorded.substr(0, recorded.find(';')));
        if (longnamenoted || !dos_name_needs_alias(name)) return;
        longnamenoted = true;
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';  // none reaches the log
        note("name " + shown + name + " is longer than 8.3, and DOS cannot open it");
    }
    // True when the whole extent lies within the image. The sum is taken in 64 bits, as a broken
    // record could make a 32-bit one wrap to a small number. With 100 blocks, extent 98 and 4096
    // bytes end at 100 and pass, while 4097 bytes end at 101 and fail.
    bool inside(uint32_t extent, uint32_t size) const {
        uint64_t end = uint64_t{extent} + blocks_for(size);
        return end <= sectors->blocks() && (size > 0 || extent <= sectors->blocks());
    }
    std::shared_ptr<const directory> load(const DiscEntry& folder, const std::string& shown);
    std::shared_ptr<const directory> read_directory(const DiscEntry& folder, const std::string& shown);
    bool parse_block(const unsigned char* block, const std::string& shown, directory& into);
    bool locate(const std::string& path, DiscEntry& entry, std::vector<uint32_t>& chain,
                std::string& shown);
};

// Returns the directory at the folder's extent, from the cache or freshly read, and moves it to
// the front. The caller shares ownership, so its directory stays valid even if a later load pushes
// it out of the cache.
std::shared_ptr<const directory> DiscImage::state::load(const DiscEntry& folder, const std::string& shown) {
    for (auto at = cache.begin(); at != cache.end(); ++at) {
        if ((*at)->extent == folder.extent) {
            cache.splice(cache.begin(), cache, at);
            return cache.front();
        }
    }
    std::shared_ptr<const directory> loaded = read_directory(folder, shown);
    // A failure is not cached: the next call reads the directory again and can note the problem
    // again.
    if (!loaded) return nullptr;
    cache.push_front(loaded);
    if (cache.size() > cacheddirectories) cache.pop_back();
    return loaded;
}

std::shared_ptr<const directory> DiscImage::state::read_directory(const DiscEntry& folder,
                                                                    const std::string& shown) {
    // This also covers the root, whose size open() takes over unchecked. The upper limit of 16 MiB
    // bounds the loop below to 8192 blocks.
    if (folder.size == 0 || folder.size > maxdirectorysize) {
        note("directory " + shown + " has an impossible size of " + std::to_string(folder.size) + " bytes");
        return nullptr;
    }
    if (!inside(folder.extent, folder.size)) {
        note("directory " + shown + " lies outside the image");
        return nullptr;
    }
    auto loaded = std::make_shared<directory>();
    loaded->extent = folder.extent;
    unsigned char block[blocksize];
    for (uint32_t n = 0; n < blocks_for(folder.size); ++n) {
        // An unreadable block discards the whole directory, so a listing with a hole in it is not
        // cached as complete.
        if (!sectors->read(folder.extent + n, block)) {
            note("block " + std::to_string(folder.extent + n) + " of directory " + shown + " cannot be read");
            return nullptr;
        }
        // Unlike a failed read, a malformed record keeps the entries parsed before it, and that
        // shorter directory is returned and cached.
        if (!parse_block(block, shown, *loaded)) break;
    }
    return loaded;
}

// Records never cross a block; a zero length byte ends the block's records.
// False when a malformed record makes the rest of the directory unusable.
bool DiscImage::state::parse_block(const unsigned char* block, const std::string& shown, directory& into) {
    std::size_t at = 0;
    while (at < blocksize && block[at] != 0) {
        iso9660_dir_t record;
        std::size_t length = block[at];
        // Checked before the record is copied out: it must hold the fixed part and end inside the
        // block, or the copy would read past the buffer. The lower bound also makes the loop
        // advance.
        if (length < recordnameoffset || at + length > blocksize) {
            note("directory " + shown + " holds a malformed record");
            return false;
        }
        std::memcpy(&record, block + at, sizeof record);
        const char* name = reinterpret_cast<const char*>(block + at + recordnameoffset);
        // The name length is a second number from the image and has to fit the record: a name of
        // 12 characters needs a record of at least 45 bytes.
        if (record.filename.len == 0 || recordnameoffset + record.filename.len > length) {
            note("directory " + shown + " holds a malformed record");
            return false;
        }
        // Moves on before the tests below, because their `continue` would otherwise meet the same
        // record again without end.
        at += length;
        if (record.filename.len == 1 && (name[0] == 0 || name[0] == 1)) continue;  // "." and ".."
        if (record.file_flags & ISO_ASSOCIATED) continue;
        note_long_name(std::string_view(name, record.filename.len), shown);
        DiscEntry entry = record_entry(record, name);
        // No path could reach such an entry: locate() skips empty and "." components and takes
        // ".." as a step up. A recorded name of just ";1" ends up empty here.
        if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
        // Catches the shortest loop while parsing. Longer ones depend on the path taken and are
        // found in locate() and list().
        if (entry.directory && entry.extent == into.extent) {
            note("directory " + shown + entry.name + "\\ points at itself");
            continue;
        }
        // Files are checked here, so that open_file() can rely on the extent. A directory outside
        // the image stays in the list and is refused by read_directory() when it is loaded.
        if (!entry.directory && !inside(entry.extent, entry.size)) {
            note("file " + shown + entry.name + " lies outside the image");
            continue;
        }
        // The index entry comes first: size() is then the place the entry is about to take, and
        // its name has not been moved away yet.
        into.index.emplace(entry.name, into.entries.size());
        into.entries.push_back(std::move(entry));
    }
    return true;
}

// Walks `path` from the root. `chain` receives the extents of the
// directories above the entry; a directory met twice on one path is a loop.
bool DiscImage::state::locate(const std::string& path, DiscEntry& entry, std::vector<uint32_t>& chain,
                              std::string& shown) {
    // The path is resolved as text before anything is looked up, so "\DOS\..\a.txt" becomes the
    // single component A.TXT whether or not DOS exists.
    std::vector<std::string> components;
    std::size_t from = 0;
    // The last component has no separator after it; `end` is then the path's size and `from`
    // becomes one more, which ends the loop.
    while (from <= path.size()) {
        std::size_t end = std::min(path.find_first_of("\\/", from), path.size());
        std::string component = path.substr(from, end - from);
        from = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else {
            components.push_back(upper_ascii(component));
        }
    }
    // Counted after ".." has been resolved, so a long path that climbs back up is not refused.
    if (components.size() > maxdepth) {
        note("path " + shown_path(components) + " is nested too deep");
        return false;
    }
    // The caller's entry is overwritten from here on, also when the walk fails later; its content
    // counts only when true is returned.
    entry = root;
    chain.clear();
    std::vector<std::string> walked;
    for (const std::string& component : components) {
        // A file in the middle of a path, like a name that is not found below, is a wrong path
        // rather than a fault of the image, so no note is left.
        if (!entry.directory) return false;
        std::shared_ptr<const directory> folder = load(entry, shown_path(walked));
        if (!folder) return false;
        auto found = folder->index.find(component);
        if (found == folder->index.end()) return false;
        // The parent's extent is recorded before `entry` is replaced by the child. With the root
        // at 20 and \A at 30, the chain is {20, 30} when \A\B is tested, and a B at extent 20 is
        // refused.
        chain.push_back(entry.extent);
        entry = folder->entries[found->second];
        walked.push_back(component);
        if (entry.directory && std::find(chain.begin(), chain.end(), entry.extent) != chain.end()) {
            note("directory " + shown_path(walked) + " leads back into its own path");
            return false;
        }
    }
    shown = shown_path(walked);
    return true;
}

// --- Opening ------------------------------------------------------------------
namespace {

bool find_primary_descriptor(const sector_source& sectors, iso9660_pvd_t& pvd) {
    unsigned char block[blocksize];
    // Looks at blocks 16 to 47 at most, so an image without a terminating descriptor cannot keep
    // the search going.
    for (int n = 0; n < maxvolumedescriptors; ++n) {
        if (!sectors.read(ISO_PVD_SECTOR + static_cast<uint32_t>(n), block)) return false;
        std::memcpy(&pvd, block, sizeof pvd);
        if (std::memcmp(pvd.id, ISO_STANDARD_ID, sizeof pvd.id) != 0) return false;
        if (pvd.type == ISO_VD_END) return false;
        if (pvd.type == ISO_VD_PRIMARY) return true;
    }
    return false;
}

std::string volume_label(const iso9660_pvd_t& pvd) {
    char* identifier = iso9660_get_volume_id(&pvd);
    std::string label = identifier ? identifier : "";
    // The library allocates the string, and the caller has to free it.
    std::free(identifier);
    // Cut before trimming, since the cut can uncover a space: "ABCDEFGHIJ KLM" becomes "ABCDEFGHIJ
    // " and then "ABCDEFGHIJ". For a label of spaces alone the search gives npos, and npos + 1 is
    // 0, so everything is erased.
    label = label.substr(0, volumelabelsize);
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

}  // namespace

std::unique_ptr<DiscImage> DiscImage::open(const std::string& hostpath, std::string& error) {
    terminal_before_blocking_io();
    silence_library();
    auto opened = std::make_shared<state>();
    opened->hostpath = hostpath;
    std::string problem;
    auto fail = [&](const std::string& why) {
        error = hostpath + ": " + why;
        return nullptr;
    };
    opened->sectors = open_disc_sectors(hostpath, problem);
    if (!opened->sectors) return fail(problem);

    iso9660_pvd_t pvd;
    if (!find_primary_descriptor(*opened->sectors, pvd))
        return fail(opened->sectors->blocks() <= ISO_PVD_SECTOR ? "too short to be an ISO 9660 image"
                                                                 : "not an ISO 9660 image");
    // Extents count blocks of the image's own size, while the code here multiplies and divides by
    // 2048; another size would make it read the wrong places.
    if (iso9660_get_pvd_block_size(&pvd) != static_cast<int>(blocksize))
        return fail("ISO 9660 blocks of " + std::to_string(iso9660_get_pvd_block_size(&pvd)) +
                    " bytes are not supported");
    opened->label = volume_label(pvd);
    opened->root.directory = true;
    opened->root.extent = from_733(pvd.root_directory_record.extent);
    opened->root.size = from_733(pvd.root_directory_record.size);
    opened->root.time = record_time(pvd.root_directory_record.recording_time);
    uint32_t recorded = static_cast<uint32_t>(iso9660_get_pvd_space_size(&pvd));
    // A truncated image still opens, with the note waiting for take_error(). Files that reach past
    // its end are left out when their directory is parsed.
    if (recorded > opened->sectors->blocks())
        opened->note("the image is truncated: " + std::to_string(opened->sectors->blocks()) + " of " +
                     std::to_string(recorded) + " blocks are there");
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<DiscImage>(new DiscImage(std::move(opened)));
}

DiscImage::DiscImage(std::shared_ptr<state> opened) : image(std::move(opened)) {}
DiscImage::~DiscImage() = default;

const std::string& DiscImage::volume_id() const { return image->label; }

std::string DiscImage::take_error() { return std::exchange(image->pending, std::string()); }

bool DiscImage::stat(const std::string& path, DiscEntry& entry) {
    std::vector<uint32_t> chain;
    std::string shown;
    return image->locate(path, entry, chain, shown);
}

bool DiscImage::list(const std::string& path, std::vector<DiscEntry>& entries) {
    terminal_before_blocking_io();
    DiscEntry folder;
    std::vector<uint32_t> chain;
    std::string shown;
    // Emptied first, so that a failed call does not leave the caller with an earlier listing.
    entries.clear();
    if (!image->locate(path, folder, chain, shown) || !folder.directory) return false;
    std::shared_ptr<const directory> loaded = image->load(folder, shown);
    if (!loaded) return false;
    // locate() collects the directories above the folder but not the folder itself, which a child
    // may lead back to as well.
    chain.push_back(folder.extent);
    // Loops are filtered from the copy, not from the cached directory: that one is shared by
    // extent, and what counts as a loop depends on the path leading to it.
    for (const DiscEntry& entry : loaded->entries) {
        if (entry.directory && std::find(chain.begin(), chain.end(), entry.extent) != chain.end()) {
            image->note("directory " + shown + entry.name + "\\ leads back into its own path");
            continue;
        }
        entries.push_back(entry);
    }
    return true;
}

// --- File streams ---------------------------------------------------------------
// The stream's functions need the image's state, which only this file knows.
struct DiscImage::streamaccess {
    struct filereader {
        // Shares the image's state, so the sectors stay open until the last stream is closed, even
        // without its DiscImage.
        std::shared_ptr<DiscImage::state> image;
        std::string shown;
        uint32_t extent = 0;
        uint32_t size = 0;
        uint64_t position = 0;
        // The starting value means that no block is held. No file block can have this number,
        // because extents inside the image end at blocks(), itself a 32-bit count.
        uint32_t loaded = UINT32_MAX;  // block held in `block`
        unsigned char block[blocksize];
    };

    // Copies block by block until the request or the file ends; 0 means end of file. For 100 bytes
    // at position 2000, the first round takes the 48 bytes left in the block and the second takes
    // 52 from the next.
    static ssize_t read(void* cookie, char* buffer, std::size_t count) {
        auto* file = static_cast<filereader*>(cookie);
        std::size_t done = 0;
        while (done < count && file->position < file->size) {
            uint32_t wanted = file->extent + static_cast<uint32_t>(file->position / blocksize);
            if (wanted != file->loaded) {
                if (!file->image->sectors->read(wanted, file->block)) {
                    file->image->note("block " + std::to_string(wanted) + " of file " + file->shown +
                                      " cannot be read");
                    // Bytes already copied are returned first; the next call tries the failed
                    // block again and returns -1 if it still cannot be read.
                    return done > 0 ? static_cast<ssize_t>(done) : -1;
                }
                file->loaded = wanted;
            }
            std::size_t offset = file->position % blocksize;
            std::size_t take = std::min({count - done, blocksize - offset,
                                         static_cast<std::size_t>(file->size - file->position)});
            std::memcpy(buffer + done, file->block + offset, take);
            done += take;
            file->position += take;
        }
        return static_cast<ssize_t>(done);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        auto* file = static_cast<filereader*>(cookie);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(file->position)
                                                                    : int64_t{file->size};
        // Refuses a position before the start: in a file of 5000 bytes, -6000 from the end fails
        // and -1000 gives 4000. A position past the end is accepted, and reading there returns 0.
        if (*offset < -base) return -1;
        file->position = static_cast<uint64_t>(base + *offset);
        *offset = static_cast<off64_t>(file->position);
        return 0;
    }
    static int close(void* cookie) {
        delete static_cast<filereader*>(cookie);
        return 0;
    }
};

std::FILE* DiscImage::open_file(const std::string& path) {
    DiscEntry entry;
    std::vector<uint32_t> chain;
    auto reader = std::make_unique<streamaccess::filereader>();
    if (!image->locate(path, entry, chain, reader->shown) || entry.directory) return nullptr;
    reader->shown.pop_back();  // a file's shown path has no closing backslash
    reader->image = image;
    reader->extent = entry.extent;
    reader->size = entry.size;
    // Without a write function, writes to the stream fail.
    cookie_io_functions_t functions = {streamaccess::read, nullptr, streamaccess::seek, streamaccess::close};
    std::FILE* stream = fopencookie(reader.get(), "r", functions);
    // From here fclose() frees the reader through streamaccess::close. If no stream was made, the
    // unique_ptr still owns the reader and frees it.
    if (stream) reader.release();
    return stream;
}

// --- The drive of an image ----------------------------------------------------------
namespace {

// Owns the stream and closes it when destroyed.
class stream_reader : public byte_reader {
public:
    explicit stream_reader(std::FILE* opened) : stream(opened) {}
    ~stream_reader() override { std::fclose(stream); }
    long read(char* buffer, std::size_t count) override {
        std::size_t got = std::fread(buffer, 1, count, stream);
        // Bytes that arrived before an error are returned as a normal read; -1 is given when
        // nothing came.
        return got == 0 && std::ferror(stream) ? -1 : static_cast<long>(got);
    }

private:
    std::FILE* stream;
};

class disc_volume : public volume {
public:
    explicit disc_volume(std::string hostpath) : file(std::move(hostpath)) {}

    std::shared_ptr<const folder_listing> list(const std::string& folder) override {
        // Listings are found by the folder text exactly as given, so two spellings of one folder
        // take two places.
        for (auto at = listings.begin(); at != listings.end(); ++at) {
            if (at->first == folder) {
                listings.splice(listings.begin(), listings, at);
                return at->second;
            }
        }
        std::vector<DiscEntry> entries;
        // A failure is not stored, so the next request tries the image again.
        if (!opened() || !image->list(folder, entries)) return nullptr;
        auto listing = std::make_shared<folder_listing>();
        for (DiscEntry& entry : entries) {
            folder_entry added;
            added.name = std::move(entry.name);
            added.folder = entry.directory;
            added.hidden = entry.hidden;
            listing->add(std::move(added));
        }
        listings.emplace_front(folder, listing);
        if (listings.size() > cacheddirectories) listings.pop_back();
        return listing;
    }
    bool info(const std::string& path, entry_info* out) override {
        DiscEntry entry;
        if (!opened() || !image->stat(path, entry)) return false;
        out->folder = entry.directory;
        out->readonly = false;
        out->size = entry.size;
        out->mtime = entry.time;
        return true;
    }
    std::unique_ptr<byte_reader> open_read(const std::string& path) override {
        std::FILE* stream = open_stream(path);
        return stream ? std::make_unique<stream_reader>(stream) : nullptr;
    }
    std::FILE* open_stream(const std::string& path) override {
        return opened() ? image->open_file(path) : nullptr;
    }
    bool admits(const std::string&) override { return true; }
    std::string host_path(const std::string&) const override { return ""; }
    std::string label() override { return opened() ? image->volume_id() : ""; }
    bool network() override { return false; }
    std::string take_error() override {
        // An opening error is handed out first. While the image cannot be opened there is no
        // `image` to ask, so this is the one source of messages.
        std::string problem = std::exchange(openerror, std::string());
        return problem.empty() && image ? image->take_error() : problem;
    }

private:
    bool opened() {
        // Runs on each use until it succeeds, so an image that appears or is repaired later is
        // picked up without a new volume.
        if (!image) image = DiscImage::open(file, openerror);
        return image != nullptr;
    }

    std::string file;
    std::unique_ptr<DiscImage> image;
    std::string openerror;
    std::list<std::pair<std::string, std::shared_ptr<const folder_listing>>> listings;  // most recent first
};

}  // namespace

std::shared_ptr<volume> disc_image_volume(const std::string& hostpath) {
    return std::make_shared<disc_volume>(hostpath);
}
