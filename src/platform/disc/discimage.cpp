#include "platform/disc/discimage.h"

#include <cdio/bytesex.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/disc/discreaders.h"
#include "platform/lrucache.h"
#include "platform/terminalwait.h"
#include "platform/text/dosname.h"

namespace {

constexpr uint32_t blocksize = ISO_BLOCKSIZE;
constexpr int maxvolumedescriptors = 32;  // descriptors looked at after block 16
constexpr uint32_t maxdirectorysize = 16u << 20;
constexpr std::size_t maxdepth = 32;
constexpr std::size_t cacheddirectories = 8;
constexpr uint32_t blocksperread = 32;  // a directory's blocks read at a time
constexpr std::size_t volumelabelsize = 11;
constexpr std::size_t recordnameoffset = 33;  // the name follows the fixed part of a record

static_assert(sizeof(iso9660_pvd_t) == blocksize);
static_assert(sizeof(iso9660_dir_t) == recordnameoffset);

// libcdio reports through a log handler whose default writes to the
// terminal and ends the process on errors; neither may happen under the
// program's screen, and every problem is reported by this module itself.
void ignore_library_message(cdio_log_level_t, const char*) {}

void silence_library() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(ignore_library_message); });
}

uint32_t blocks_for(uint32_t bytes) { return bytes / blocksize + (bytes % blocksize != 0); }

// --- Directory records -----------------------------------------------------
// A character of a name as DOS shows it: characters that would split a
// DOS path are replaced, so that no name of an image can reach another
// folder.
char shown_character(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || c == '\\' || c == '/' || c == ':') return '_';
    return dos_upcase(c);
}

// The name as DOS shows a CD's names: version and a closing dot removed,
// upper case, cut to 8.3.
std::string dos_name(std::string_view recorded) {
    recorded = recorded.substr(0, recorded.find(';'));
    if (!recorded.empty() && recorded.back() == '.') recorded.remove_suffix(1);
    std::size_t dot = recorded.find('.');
    std::string_view base = recorded.substr(0, std::min<std::size_t>(dot, 8));
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : recorded.substr(dot + 1, 3);
    char shaped[12];
    std::size_t length = 0;
    for (char c : base) shaped[length++] = shown_character(c);
    if (!extension.empty()) {
        shaped[length++] = '.';
        for (char c : extension) shaped[length++] = shown_character(c);
    }
    return std::string(shaped, length);
}

// Seconds since 1970 of a recorded local time and its offset from UTC
// in quarter hours. The library's iso9660_get_dtime makes the same
// seconds with timegm and turns them back into a broken-down time, which
// cost as much again for every file of a CD.
int32_t record_time(const iso9660_dtime_t& recorded) {
    if (recorded.dt_month < 1 || recorded.dt_month > 12 || recorded.dt_day < 1) return 0;
    struct tm broken = {};
    broken.tm_year = recorded.dt_year;
    broken.tm_mon = recorded.dt_month - 1;
    broken.tm_mday = recorded.dt_day;
    broken.tm_hour = recorded.dt_hour;
    broken.tm_min = recorded.dt_minute;
    broken.tm_sec = recorded.dt_second - recorded.dt_gmtoff * 15 * 60;
    time_t seconds = timegm(&broken);
    return static_cast<int32_t>(std::clamp<time_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// What a directory record says of an entry; the date stays as recorded
// until it is asked for, as its conversion costs more than all the rest
// of a record.
struct disc_record {
    std::string name;  // as DOS shows it
    uint32_t extent = 0;
    uint32_t size = 0;
    iso9660_dtime_t recorded{};
    bool directory = false;
    bool hidden = false;
};

struct disc_directory {
    uint32_t extent = 0;
    bool foldersonly = false;          // read for a walk: no records of files
    std::vector<disc_record> records;  // in the image's order
    std::shared_ptr<folder_listing> listing = std::make_shared<folder_listing>();  // each name once
};

namespace {

DiscEntry entry_of(const disc_record& record) {
    return {record.name, record.directory, record.hidden, record.size, record_time(record.recorded), record.extent};
}

// Whether a directory's entry leads back into the path by which the
// directory was reached (`chain`, the directory itself included).
bool leads_back(const disc_record& record, const std::vector<uint32_t>& chain) {
    return record.directory && std::find(chain.begin(), chain.end(), record.extent) != chain.end();
}

// A path inside the image taken apart: components upper-cased, "." and
// ".." applied.
std::vector<std::string> components_of(const std::string& path) {
    std::vector<std::string> components;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t end = std::min(path.find_first_of("\\/", from), path.size());
        std::string component = path.substr(from, end - from);
        from = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else {
            components.push_back(dos_upper(component));
        }
    }
    return components;
}

// The first `depth` components of a path, for messages; the text
// ("\GAMES\ARCADE\") is made only when a problem is reported.
struct place {
    const std::vector<std::string>& components;
    std::size_t depth;
    std::string shown() const {
        std::string text = "\\";
        for (std::size_t i = 0; i < depth; ++i) text += components[i] + "\\";
        return text;
    }
};

// A file's inner path ("GAMES/DOOM.ZIP") as messages show it.
std::string shown_file(const std::string& path) {
    std::string shown = "\\" + path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

}  // namespace

const disc_record* DiscFolder::record(std::string_view name) const {
    const folder_entry* listed = entries->find(name);
    return listed != nullptr ? &directory->records[listed->record] : nullptr;
}

bool DiscFolder::find(std::string_view name, DiscEntry& entry) const {
    const disc_record* found = record(name);
    if (found == nullptr) return false;
    entry = entry_of(*found);
    return true;
}

// --- The image --------------------------------------------------------------
struct DiscImage::state {
    std::string hostpath;
    std::unique_ptr<sector_source> sectors;
    std::string label;
    disc_record root;
    std::string pending;
    lru_cache<uint32_t, std::shared_ptr<const disc_directory>> cache{cacheddirectories};  // by extent
    std::unique_ptr<unsigned char[]> blocks;  // blocksperread, a directory's as read

    void note(const std::string& problem) {
        if (pending.empty()) pending = hostpath + ": " + problem;
    }
    // Names longer than 8.3 (an image made with -l, or ISO level 2 and
    // up) are cut to 8.3 here, but DOS cannot open them by either name:
    // the first one met is named, once for the image.
    bool longnamenoted = false;
    void note_long_name(std::string_view recorded, const place& where) {
        if (longnamenoted) return;
        std::string_view name = recorded.substr(0, recorded.find(';'));
        if (!dos_name_needs_alias(name, dos_naming::dosbox)) return;  // longer than 8.3
        longnamenoted = true;
        std::string shown(name);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';  // none reaches the log
        note("name " + where.shown() + shown + " is longer than 8.3, and DOS cannot open it");
    }
    bool inside(uint32_t extent, uint32_t size) const {
        uint64_t end = uint64_t{extent} + blocks_for(size);
        return end <= sectors->blocks() && (size > 0 || extent <= sectors->blocks());
    }
    std::shared_ptr<const disc_directory> load(const disc_record& folder, const place& where);
    std::shared_ptr<disc_directory> read_directory(const disc_record& folder, const place& where, bool foldersonly);
    bool parse_block(const unsigned char* block, const place& where, disc_directory& into);
    void add_record(const iso9660_dir_t& record, std::string_view recorded, const place& where, disc_directory& into);
    bool locate(const std::vector<std::string>& components, disc_record& found, std::vector<uint32_t>& chain);
    // The directory at the path, and the chain of extents that reached it
    // (itself included); null when the path is no readable directory.
    std::shared_ptr<const disc_directory> directory_at(const std::vector<std::string>& components,
                                                       std::vector<uint32_t>& chain, bool foldersonly);
    std::shared_ptr<const folder_listing> listing_on_path(const disc_directory& directory,
                                                          const std::vector<uint32_t>& chain, const place& where,
                                                          bool foldersonly);
};

std::shared_ptr<const disc_directory> DiscImage::state::load(const disc_record& folder, const place& where) {
    if (const auto* kept = cache.use(folder.extent)) return *kept;
    std::shared_ptr<const disc_directory> loaded = read_directory(folder, where, false);
    if (!loaded) return nullptr;
    return cache.keep(folder.extent, loaded);
}

// The blocks are read a run at a time, and parsed in their order: a
// malformed record ends the directory before a later block that cannot be
// read is looked at.
std::shared_ptr<disc_directory> DiscImage::state::read_directory(const disc_record& folder, const place& where,
                                                                 bool foldersonly) {
    if (folder.size == 0 || folder.size > maxdirectorysize) {
        note("directory " + where.shown() + " has an impossible size of " + std::to_string(folder.size) + " bytes");
        return nullptr;
    }
    if (!inside(folder.extent, folder.size)) {
        note("directory " + where.shown() + " lies outside the image");
        return nullptr;
    }
    terminal_wait wait;
    auto loaded = std::make_shared<disc_directory>();
    loaded->extent = folder.extent;
    loaded->foldersonly = foldersonly;
    if (!blocks) blocks = std::make_unique_for_overwrite<unsigned char[]>(std::size_t{blocksperread} * blocksize);
    uint32_t total = blocks_for(folder.size);
    for (uint32_t first = 0; first < total; first += blocksperread) {
        uint32_t wanted = std::min(blocksperread, total - first);
        uint32_t got = sectors->read_run(folder.extent + first, wanted, blocks.get());
        for (uint32_t n = 0; n < got; ++n)
            if (!parse_block(blocks.get() + std::size_t{n} * blocksize, where, *loaded)) return loaded;
        if (got < wanted) {
            note("block " + std::to_string(folder.extent + first + got) + " of directory " + where.shown() +
                 " cannot be read");
            return nullptr;
        }
    }
    return loaded;
}

// Records never cross a block; a zero length byte ends the block's records.
// False when a malformed record makes the rest of the directory unusable.
bool DiscImage::state::parse_block(const unsigned char* block, const place& where, disc_directory& into) {
    std::size_t at = 0;
    while (at < blocksize && block[at] != 0) {
        std::size_t length = block[at];
        if (length < recordnameoffset || at + length > blocksize) {
            note("directory " + where.shown() + " holds a malformed record");
            return false;
        }
        iso9660_dir_t record;
        std::memcpy(&record, block + at, sizeof record);
        std::string_view recorded(reinterpret_cast<const char*>(block + at + recordnameoffset), record.filename.len);
        if (recorded.empty() || recordnameoffset + recorded.size() > length) {
            note("directory " + where.shown() + " holds a malformed record");
            return false;
        }
        at += length;
        if (recorded.size() == 1 && (recorded[0] == 0 || recorded[0] == 1)) continue;  // "." and ".."
        if (record.file_flags & ISO_ASSOCIATED) continue;
        note_long_name(recorded, where);
        add_record(record, recorded, where, into);
    }
    return true;
}

void DiscImage::state::add_record(const iso9660_dir_t& record, std::string_view recorded, const place& where,
                                  disc_directory& into) {
    bool directory = (record.file_flags & ISO_DIRECTORY) != 0;
    uint32_t extent = from_733(record.extent);
    uint32_t size = from_733(record.size);
    // A read for folders alone checks a file as a full read does, so that
    // it reports the same, and goes on.
    if (!directory && into.foldersonly && inside(extent, size)) return;
    std::string name = dos_name(recorded);
    if (name.empty() || name == "." || name == "..") return;
    if (directory && extent == into.extent) {
        note("directory " + where.shown() + name + "\\ points at itself");
        return;
    }
    if (!directory && !inside(extent, size)) {
        note("file " + where.shown() + name + " lies outside the image");
        return;
    }
    bool hidden = (record.file_flags & ISO_EXISTENCE) != 0;
    into.listing->add({name, directory, false, hidden, static_cast<uint32_t>(into.records.size())});
    into.records.push_back({std::move(name), extent, size, record.recording_time, directory, hidden});
}

// Walks the path from the root. `chain` receives the extents of the
// directories above the entry; a directory met twice on one path is a loop.
bool DiscImage::state::locate(const std::vector<std::string>& components, disc_record& found,
                              std::vector<uint32_t>& chain) {
    if (components.size() > maxdepth) {
        note("path " + place{components, components.size()}.shown() + " is nested too deep");
        return false;
    }
    found = root;
    chain.clear();
    for (std::size_t depth = 0; depth < components.size(); ++depth) {
        if (!found.directory) return false;
        std::shared_ptr<const disc_directory> folder = load(found, {components, depth});
        if (!folder) return false;
        const folder_entry* entry = folder->listing->find(components[depth]);
        if (entry == nullptr) return false;
        chain.push_back(found.extent);
        found = folder->records[entry->record];
        if (leads_back(found, chain)) {
            note("directory " + place{components, depth + 1}.shown() + " leads back into its own path");
            return false;
        }
    }
    return true;
}

std::shared_ptr<const disc_directory> DiscImage::state::directory_at(const std::vector<std::string>& components,
                                                                     std::vector<uint32_t>& chain, bool foldersonly) {
    disc_record folder;
    if (!locate(components, folder, chain) || !folder.directory) return nullptr;
    chain.push_back(folder.extent);
    place where{components, components.size()};
    if (!foldersonly) return load(folder, where);
    // A directory at hand is not read again.
    if (const auto* kept = cache.peek(folder.extent)) return *kept;
    return read_directory(folder, where, true);
}

// The entries of a directory that lead back into the path that reached it
// (a broken image's loop) are left out and reported; the directory's own
// listing serves when none does and every entry is wanted.
std::shared_ptr<const folder_listing> DiscImage::state::listing_on_path(const disc_directory& directory,
                                                                        const std::vector<uint32_t>& chain,
                                                                        const place& where, bool foldersonly) {
    bool loops = false;
    for (const disc_record& record : directory.records) {
        if (!leads_back(record, chain)) continue;
        note("directory " + where.shown() + record.name + "\\ leads back into its own path");
        loops = true;
    }
    if (!loops && !foldersonly) return directory.listing;
    auto kept = std::make_shared<folder_listing>();
    for (std::size_t index = 0; index < directory.records.size(); ++index) {
        const disc_record& record = directory.records[index];
        if (leads_back(record, chain) || (foldersonly && !record.directory)) continue;
        kept->add({record.name, record.directory, false, record.hidden, static_cast<uint32_t>(index)});
    }
    return kept;
}

// --- Opening ------------------------------------------------------------------
namespace {

bool find_primary_descriptor(const sector_source& sectors, iso9660_pvd_t& pvd) {
    unsigned char block[blocksize];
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
    std::free(identifier);
    label = label.substr(0, volumelabelsize);
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

}  // namespace

std::unique_ptr<DiscImage> DiscImage::open(const std::string& hostpath, std::string& error) {
    terminal_wait wait;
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
    if (iso9660_get_pvd_block_size(&pvd) != static_cast<int>(blocksize))
        return fail("ISO 9660 blocks of " + std::to_string(iso9660_get_pvd_block_size(&pvd)) +
                    " bytes are not supported");
    opened->label = volume_label(pvd);
    opened->root.directory = true;
    opened->root.extent = from_733(pvd.root_directory_record.extent);
    opened->root.size = from_733(pvd.root_directory_record.size);
    opened->root.recorded = pvd.root_directory_record.recording_time;
    uint32_t recorded = static_cast<uint32_t>(iso9660_get_pvd_space_size(&pvd));
    if (recorded > opened->sectors->blocks())
        opened->note("the image is truncated: " + std::to_string(opened->sectors->blocks()) + " of " +
                     std::to_string(recorded) + " blocks are there");
    return std::unique_ptr<DiscImage>(new DiscImage(std::move(opened)));
}

DiscImage::DiscImage(std::shared_ptr<state> opened) : image(std::move(opened)) {}
DiscImage::~DiscImage() = default;

const std::string& DiscImage::volume_id() const { return image->label; }

std::string DiscImage::unreadable_now() {
    constexpr uint32_t firstdescriptor = 16;
    std::unique_ptr<unsigned char[]> block = std::make_unique_for_overwrite<unsigned char[]>(blocksize);
    errno = 0;
    if (image->sectors->read(firstdescriptor, block.get())) return "";
    std::string reason = "block " + std::to_string(firstdescriptor) + " of " + image->hostpath + " cannot be read";
    return errno != 0 ? reason + ": " + std::strerror(errno) : reason;
}

std::string DiscImage::take_error() { return std::exchange(image->pending, std::string()); }

bool DiscImage::stat(const std::string& path, DiscEntry& entry) {
    disc_record found;
    std::vector<uint32_t> chain;
    if (!image->locate(components_of(path), found, chain)) return false;
    entry = entry_of(found);
    return true;
}

std::shared_ptr<const DiscFolder> DiscImage::folder(const std::string& path) {
    std::vector<std::string> components = components_of(path);
    std::vector<uint32_t> chain;
    std::shared_ptr<const disc_directory> loaded = image->directory_at(components, chain, false);
    if (!loaded) return nullptr;
    auto folder = std::make_shared<DiscFolder>();
    folder->directory = loaded;
    folder->entries = image->listing_on_path(*loaded, chain, {components, components.size()}, false);
    folder->path = path;
    return folder;
}

std::shared_ptr<const folder_listing> DiscImage::subfolders(const std::string& path) {
    std::vector<std::string> components = components_of(path);
    std::vector<uint32_t> chain;
    std::shared_ptr<const disc_directory> loaded = image->directory_at(components, chain, true);
    if (!loaded) return nullptr;
    return image->listing_on_path(*loaded, chain, {components, components.size()}, true);
}

// --- File readers ---------------------------------------------------------------
// A file's bytes, read through the image's state, which only this file
// knows. The reader holds the state, so that it stays readable after the
// image object is gone (a drive map reset while a file is open).
struct DiscImage::filereader : byte_reader {
    std::shared_ptr<DiscImage::state> image;
    std::string path;  // inner, for messages
    uint32_t extent = 0;
    uint32_t size = 0;
    uint64_t position = 0;
    uint32_t loaded = UINT32_MAX;  // block held in `block`
    unsigned char block[blocksize];

    long read(char* buffer, std::size_t count) override {
        std::size_t done = 0;
        while (done < count && position < size) {
            long got = read_direct(buffer + done, count - done);
            if (got == 0) got = read_buffered(buffer + done, count - done);
            if (got < 0) return done > 0 ? static_cast<long>(done) : -1;
            done += static_cast<std::size_t>(got);
            position += static_cast<uint64_t>(got);
        }
        return static_cast<long>(done);
    }
    long long plain_size() const override { return size; }
    bool seek(uint64_t offset) override {
        position = offset;
        return true;
    }
    long failed(uint32_t unread) {
        image->note("block " + std::to_string(unread) + " of file " + shown_file(path) + " cannot be read");
        return -1;
    }
    // From a block's start, whole blocks straight into the caller's
    // buffer, in one read: as many as it has room for, the file's last
    // block too when all of it fits (the bytes after the file's end
    // are not counted). 0 when not one block fits; -1 on an error.
    long read_direct(char* out, std::size_t room) {
        if (position % blocksize != 0) return 0;
        uint64_t left = size - position;
        uint32_t wanted =
            static_cast<uint32_t>(std::min<uint64_t>(blocks_for(static_cast<uint32_t>(left)), room / blocksize));
        if (wanted == 0) return 0;
        uint32_t first = extent + static_cast<uint32_t>(position / blocksize);
        uint32_t got = image->sectors->read_run(first, wanted, reinterpret_cast<unsigned char*>(out));
        if (got == 0) return failed(first);
        return static_cast<long>(std::min<uint64_t>(uint64_t{got} * blocksize, left));
    }
    // The next bytes of the block at the position, by way of `block`.
    long read_buffered(char* out, std::size_t room) {
        uint32_t wanted = extent + static_cast<uint32_t>(position / blocksize);
        if (wanted != loaded) {
            if (!image->sectors->read(wanted, block)) return failed(wanted);
            loaded = wanted;
        }
        std::size_t offset = position % blocksize;
        std::size_t take = std::min({room, blocksize - offset, static_cast<std::size_t>(size - position)});
        std::memcpy(out, block + offset, take);
        return static_cast<long>(take);
    }
};

std::unique_ptr<byte_reader> DiscImage::open_reader(const DiscFolder& folder, std::string_view name) {
    const disc_record* file = folder.record(name);
    if (file == nullptr || file->directory) return nullptr;
    auto opened = std::make_unique<filereader>();
    opened->image = image;
    opened->path = path_join(folder.path, file->name);
    opened->extent = file->extent;
    opened->size = file->size;
    return opened;
}
