#include "platform/volume/foldercache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/terminalwait.h"
#include "platform/text/dosname.h"

namespace {

folder_stamp stamp_from(const struct stat& status) {
    return {static_cast<unsigned long>(status.st_dev), static_cast<unsigned long>(status.st_ino),
            static_cast<long>(status.st_mtim.tv_sec), static_cast<long>(status.st_mtim.tv_nsec)};
}

// A name that is its own DOS name under either emulator's rule: plain
// characters in upper case, no "~" and no alias. No other name of the
// folder folds to it (it was made only where none did), and it takes no
// part in the numbering of aliases, so that a lookup finds it by its DOS
// form on the disk as surely as in a listing.
bool left_out_when_created(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 128 || c == '~' || (c >= 'a' && c <= 'z')) return false;
    return !name.empty() && !dos_name_needs_alias(name, dos_naming::dosbox) &&
           !dos_name_needs_alias(name, dos_naming::dosbox_x);
}

// The filter of the names left out: 2^21 bits, three a name, so that even
// the 200,000 names of 100,000 areas leave a name not made there one
// chance in 70 of a stat to tell; the same 256 KB for every run.
constexpr std::size_t leftoutbits = std::size_t{1} << 21;

template <typename Visit>
void each_leftout_bit(std::string_view name, Visit visit) {
    uint64_t hash = std::hash<std::string_view>{}(name);
    uint64_t step = (hash >> 32) | 1;
    for (uint64_t bit = 0; bit < 3; ++bit) visit((hash + bit * step) & (leftoutbits - 1));
}

void note_leftout(std::vector<uint64_t>& filter, std::string_view name) {
    if (filter.empty()) filter.assign(leftoutbits / 64, 0);
    each_leftout_bit(name, [&](uint64_t bit) { filter[bit / 64] |= uint64_t{1} << (bit % 64); });
}

bool maybe_leftout(const std::vector<uint64_t>& filter, std::string_view name) {
    if (filter.empty()) return false;
    bool all = true;
    each_leftout_bit(name, [&](uint64_t bit) { all = all && (filter[bit / 64] & (uint64_t{1} << (bit % 64))) != 0; });
    return all;
}

}  // namespace

bool folder_stamp_of(const std::string& hostfolder, folder_stamp* stamp) {
    struct stat status;
    if (::stat(hostfolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    *stamp = stamp_from(status);
    return true;
}

namespace {

// What the entry is, looked up when the folder's listing does not say
// or the entry is a link.
unsigned char type_of(const std::string& hostfolder, const char* name, unsigned char listed) {
    if (listed != DT_UNKNOWN) return listed;
    struct stat status;
    if (::lstat(path_join(hostfolder, name).c_str(), &status) != 0) return DT_UNKNOWN;
    return S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
}

folder_entry entry_of(const std::string& hostfolder, const char* name, unsigned char type) {
    folder_entry entry;
    entry.name = name;
    entry.link = type == DT_LNK;
    entry.folder = type == DT_DIR;
    if (entry.link) {
        struct stat status;
        entry.folder = ::stat(path_join(hostfolder, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    return entry;
}

// Each entry of an open folder, with the type the listing gives it, read
// straight from the system: the library's directory stream would stat the
// folder once more and allocate a buffer for every folder read. A read
// error ends the entries, as the end of the folder does.
template <typename Visit>
void each_entry(int folder, Visit visit) {
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += item->d_reclen;
            const char* name = item->d_name;
            bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
            if (!dots) visit(name, item->d_type);
        }
    }
}

// A host folder's entries. The stamp is taken from the folder opened for
// reading, so that it is the stamp of the very folder read. With `keep`
// the folder is left open and its descriptor given there.
std::shared_ptr<folder_listing> read_entries(const std::string& hostfolder, folder_stamp* stamp, int* keep) {
    terminal_wait wait;
    int folder = ::open(hostfolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return nullptr;
    struct stat status;
    if (::fstat(folder, &status) != 0) {
        ::close(folder);
        return nullptr;
    }
    *stamp = stamp_from(status);
    auto entries = std::make_shared<folder_listing>();
    entries->show_aliases();
    // A folder's size is about what its entries take on the disk, at
    // least 24 bytes each on the usual file systems: room for that many,
    // within reason, spares the listing its moves as it grows.
    entries->reserve(static_cast<std::size_t>(std::clamp<off_t>(status.st_size / 24, 16, 4096)));
    each_entry(folder, [&](const char* name, unsigned char listed) {
        entries->add(entry_of(hostfolder, name, type_of(hostfolder, name, listed)));
    });
    if (keep != nullptr)
        *keep = folder;
    else
        ::close(folder);
    return entries;
}

}  // namespace

namespace {

// File systems whose folders count their subfolders in their link count
// (two, for the folder's name and its ".", plus one for each subfolder's
// ".."): ext2, ext3 and ext4, XFS and tmpfs. Others, such as btrfs, give
// a folder one link whatever it holds.
bool counts_subfolders(const std::string& hostfolder, unsigned long device) {
    static std::unordered_map<unsigned long, bool> known;
    auto found = known.find(device);
    if (found != known.end()) return found->second;
    struct statfs system;
    bool counts = ::statfs(hostfolder.c_str(), &system) == 0 &&
                  (system.f_type == 0xEF53 || system.f_type == 0x58465342 || system.f_type == 0x01021994);
    known[device] = counts;
    return counts;
}

// A folder that its link count shows to hold no folder: the walk of a CD's
// tree meets mostly such folders, and reading each of them for folders it
// does not hold would be a second read of every folder of the CD.
bool holds_no_folder(const std::string& hostfolder) {
    struct stat status;
    if (::stat(hostfolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_nlink != 2) return false;
    return counts_subfolders(hostfolder, static_cast<unsigned long>(status.st_dev));
}

}  // namespace

std::shared_ptr<const folder_listing> host_subfolders(const std::string& hostfolder) {
    if (holds_no_folder(hostfolder)) return std::make_shared<folder_listing>();
    // A folder that holds folders is read whole and cached: the walk finds
    // each of its folders by the path through it, which reads it whole
    // anyway. A listing of its folders alone beside it was a second read of
    // every such folder, and held a CD's root of 100,000 folders twice.
    return host_folders().listing(hostfolder);
}

std::shared_ptr<const folder_listing> folder_cache::listing(const std::string& hostfolder) {
    return listing(hostfolder, true);
}

std::shared_ptr<const folder_listing> folder_cache::listing_to_find(const std::string& hostfolder) {
    return listing(hostfolder, false);
}

std::shared_ptr<const folder_listing> folder_cache::listing(const std::string& hostfolder, bool whole) {
    // Made the most recent even when it is found out of date: it is then
    // read again and kept as the most recent, or forgotten.
    if (cached* entry = recent.use(hostfolder); entry != nullptr && !(whole && !entry->leftout.empty())) {
        folder_stamp stamp;
        if (trusted || checked_in_step(*entry) || (folder_stamp_of(hostfolder, &stamp) && entry->stamp == stamp)) {
            if (!trusted) entry->checked = steps;
            return entry->entries;
        }
    }
    // A folder not in the cache is read without a stat of its own first:
    // the import meets every folder of a CD this way.
    folder_stamp stamp;
    let_go();
    int descriptor = -1;
    std::shared_ptr<folder_listing> entries = read_entries(hostfolder, &stamp, stepping ? &descriptor : nullptr);
    if (entries == nullptr) {
        forget(hostfolder);
        return nullptr;
    }
    recent.keep(hostfolder, {stamp, entries, steps, {}, {}, 0});
    if (descriptor >= 0) kept = {hostfolder, descriptor, steps};
    return entries;
}

int folder_cache::take_descriptor(const std::string& hostfolder) {
    if (kept.descriptor < 0 || !stepping || kept.step != steps || kept.folder != hostfolder) return -1;
    int descriptor = kept.descriptor;
    kept.descriptor = -1;
    return descriptor;
}

void folder_cache::let_go() {
    if (kept.descriptor >= 0) ::close(kept.descriptor);
    kept.descriptor = -1;
    kept.folder.clear();
}

bool folder_cache::stamp_of(const std::string& hostfolder, folder_stamp* stamp) {
    const cached* entry = recent.peek(hostfolder);
    if (entry != nullptr && checked_in_step(*entry)) {
        *stamp = entry->stamp;
        return true;
    }
    return folder_stamp_of(hostfolder, stamp);
}

void folder_cache::note_created(const std::string& hostfolder, const std::string& name, const folder_stamp& before) {
    changed(hostfolder);
    cached* entry = recent.peek(hostfolder);
    if (entry == nullptr) return;
    folder_stamp now;
    if (!(entry->stamp == before) || !folder_stamp_of(hostfolder, &now)) {
        forget(hostfolder);
        return;
    }
    if (left_out_when_created(name)) {
        note_leftout(entry->leftout, name);
        entry->justmade[entry->nextmade++ % entry->justmade.size()] = name;
    } else {
        entry->entries->add({name, false, false});
    }
    entry->stamp = now;
    entry->checked = steps;
}

std::string folder_cache::created_name(const std::string& hostfolder, std::string_view name) {
    const cached* entry = recent.peek(hostfolder);
    if (entry == nullptr || entry->leftout.empty()) return "";
    std::string shown = dos_upper(std::string(name));
    if (!left_out_when_created(shown) || !maybe_leftout(entry->leftout, shown)) return "";
    if (std::find(entry->justmade.begin(), entry->justmade.end(), shown) != entry->justmade.end()) return shown;
    struct stat status;
    if (::lstat(path_join(hostfolder, shown).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
    return shown;
}

void folder_cache::forget(const std::string& hostfolder) {
    changed(hostfolder);
    if (kept.folder == hostfolder) let_go();
    recent.forget(hostfolder);
}

void folder_cache::clear() {
    ++steps;  // nothing found before holds after
    let_go();
    recent.clear();
}

namespace {

bool lies_below(const std::string& hostpath, const std::string& folder) {
    if (hostpath.size() <= folder.size() || hostpath.compare(0, folder.size(), folder) != 0) return false;
    return folder.back() == '/' || hostpath[folder.size()] == '/';
}

}  // namespace

bool folder_cache::holds_below(const lookup_mark& since, const std::string& hostpath) const {
    if (!stepping || since.step != steps || changes - since.changes > changedfolders.size()) return false;
    for (unsigned long change = since.changes + 1; change <= changes; ++change) {
        const std::string& folder = changedfolders[change % changedfolders.size()];
        if (!folder.empty() && lies_below(hostpath, folder)) return false;
    }
    return true;
}

folder_cache& host_folders() {
    // A walk of a CD directory and the FA folder use a handful of folders
    // at a time; a few more are kept so that they do not push each other out.
    static folder_cache cache(12);
    return cache;
}
