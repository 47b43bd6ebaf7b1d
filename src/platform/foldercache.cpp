#include "platform/foldercache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/dosfs.h"

std::string path_join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string dos_upper(std::string text) {
    for (char& c : text) c = dos_upcase(c);
    return text;
}

void folder_listing::add(folder_entry entry) {
    if (settled && !entries.empty()) {
        // A name added to a listing in use (a file this program made): into
        // its place, so that the next lookup does not sort the whole index.
        std::string upper = dos_upper(entry.name);
        auto same = std::lower_bound(byupper.begin(), byupper.end(), key(upper, 0));
        for (; same != byupper.end() && same->first == upper; ++same)
            if (entries[same->second].name == entry.name) return;
        byupper.insert(same, key(std::move(upper), entries.size()));
        entries.push_back(std::move(entry));
        return;
    }
    entries.push_back(std::move(entry));
    settled = false;
}

// Sorts the index after additions; of two entries with the same name the
// first stays.
void folder_listing::settle() const {
    if (settled) return;
    settled = true;
    // Indexes are sorted and the names moved into place once: sorting the
    // pairs themselves moved every name many times over.
    std::vector<std::string> uppers;
    uppers.reserve(entries.size());
    for (const folder_entry& entry : entries) uppers.push_back(dos_upper(entry.name));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&uppers](std::size_t a, std::size_t b) {
        int compared = uppers[a].compare(uppers[b]);
        return compared != 0 ? compared < 0 : a < b;
    });
    byupper.clear();
    byupper.reserve(entries.size());
    for (std::size_t index : order) byupper.emplace_back(std::move(uppers[index]), index);
    std::vector<bool> repeated(entries.size(), false);
    bool anyrepeated = false;
    for (std::size_t i = 0; i < byupper.size(); ++i)
        for (std::size_t j = i + 1; j < byupper.size() && byupper[j].first == byupper[i].first; ++j)
            if (!repeated[byupper[i].second] && entries[byupper[j].second].name == entries[byupper[i].second].name) {
                repeated[byupper[j].second] = true;
                anyrepeated = true;
            }
    if (!anyrepeated) return;
    std::vector<folder_entry> kept;
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (!repeated[index]) kept.push_back(std::move(entries[index]));
    entries = std::move(kept);
    settled = false;
    settle();
}

std::size_t folder_listing::size() const {
    settle();
    return entries.size();
}

const folder_entry& folder_listing::at(std::size_t index) const {
    settle();
    return entries[index];
}

std::pair<std::vector<folder_listing::key>::const_iterator, std::vector<folder_listing::key>::const_iterator>
folder_listing::folding(const std::string& name) const {
    settle();
    std::string upper = dos_upper(name);
    auto first = std::lower_bound(byupper.begin(), byupper.end(), key(upper, 0));
    auto last = first;
    while (last != byupper.end() && last->first == upper) ++last;
    return {first, last};
}

const folder_entry* folder_listing::find(const std::string& name) const {
    auto [first, last] = folding(name);
    if (first == last) return nullptr;
    for (auto same = first; same != last; ++same)
        if (entries[same->second].name == name) return &entries[same->second];
    return &entries[first->second];
}

namespace {

// The order of the entries that fold to `name`: the exact one first, the
// others by their names.
auto preferred_for(const std::string& name) {
    return [&name](const folder_entry* a, const folder_entry* b) {
        if ((a->name == name) != (b->name == name)) return a->name == name;
        return a->name < b->name;
    };
}

}  // namespace

std::vector<const folder_entry*> folder_listing::matches(const std::string& name) const {
    std::vector<const folder_entry*> found;
    auto [first, last] = folding(name);
    for (auto same = first; same != last; ++same) found.push_back(&entries[same->second]);
    std::sort(found.begin(), found.end(), preferred_for(name));
    return found;
}

const folder_entry* folder_listing::best_match(const std::string& name) const {
    auto [first, last] = folding(name);
    const folder_entry* best = nullptr;
    auto preferred = preferred_for(name);
    for (auto same = first; same != last; ++same)
        if (best == nullptr || preferred(&entries[same->second], best)) best = &entries[same->second];
    return best;
}

namespace {

folder_stamp stamp_from(const struct stat& status) {
    return {static_cast<unsigned long>(status.st_dev), static_cast<unsigned long>(status.st_ino),
            static_cast<long>(status.st_mtim.tv_sec), static_cast<long>(status.st_mtim.tv_nsec)};
}

}  // namespace

bool folder_stamp_of(const std::string& hostfolder, folder_stamp* stamp) {
    struct stat status;
    if (::stat(hostfolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    *stamp = stamp_from(status);
    return true;
}

namespace {

folder_entry entry_of(const std::string& hostfolder, const dirent* item) {
    folder_entry entry;
    entry.name = item->d_name;
    unsigned char type = item->d_type;
    if (type == DT_UNKNOWN) {
        struct stat status;
        if (::lstat(path_join(hostfolder, item->d_name).c_str(), &status) == 0)
            type = S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
    }
    entry.link = type == DT_LNK;
    entry.folder = type == DT_DIR;
    if (entry.link) {
        struct stat status;
        entry.folder = ::stat(path_join(hostfolder, item->d_name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    return entry;
}

// A host folder's entries, or its folders alone. The stamp is taken from
// the folder opened for reading, so that it is the stamp of the very folder
// read.
std::shared_ptr<folder_listing> read_entries(const std::string& hostfolder, bool foldersonly, folder_stamp* stamp) {
    DIR* folder = ::opendir(hostfolder.c_str());
    if (folder == nullptr) return nullptr;
    struct stat status;
    if (::fstat(::dirfd(folder), &status) != 0) {
        ::closedir(folder);
        return nullptr;
    }
    *stamp = stamp_from(status);
    auto entries = std::make_shared<folder_listing>();
    while (const dirent* item = ::readdir(folder)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        folder_entry entry = entry_of(hostfolder, item);
        if (!foldersonly || entry.folder) entries->add(std::move(entry));
    }
    ::closedir(folder);
    return entries;
}

}  // namespace

std::shared_ptr<const folder_listing> host_subfolders(const std::string& hostfolder) {
    folder_stamp unused;
    return read_entries(hostfolder, true, &unused);
}

void folder_cache::keep(cached entry) {
    forget(entry.folder);
    recent.push_front(std::move(entry));
    byfolder[recent.front().folder] = recent.begin();
    while (recent.size() > capacity) {
        byfolder.erase(recent.back().folder);
        recent.pop_back();
    }
}

std::shared_ptr<const folder_listing> folder_cache::listing(const std::string& hostfolder) {
    auto found = byfolder.find(hostfolder);
    if (found != byfolder.end()) {
        folder_stamp stamp;
        if (trusted || (folder_stamp_of(hostfolder, &stamp) && found->second->stamp == stamp)) {
            recent.splice(recent.begin(), recent, found->second);
            return recent.front().entries;
        }
    }
    // A folder not in the cache is read without a stat of its own first:
    // the import meets every folder of a CD this way.
    folder_stamp stamp;
    std::shared_ptr<folder_listing> entries = read_entries(hostfolder, false, &stamp);
    if (entries == nullptr) {
        forget(hostfolder);
        return nullptr;
    }
    keep({hostfolder, stamp, entries});
    return entries;
}

void folder_cache::note_created(const std::string& hostfolder, const std::string& name,
                                const folder_stamp& before) {
    auto found = byfolder.find(hostfolder);
    if (found == byfolder.end()) return;
    cached& entry = *found->second;
    folder_stamp now;
    if (!(entry.stamp == before) || !folder_stamp_of(hostfolder, &now)) {
        forget(hostfolder);
        return;
    }
    entry.entries->add({name, false, false});
    entry.stamp = now;
}

void folder_cache::forget(const std::string& hostfolder) {
    auto found = byfolder.find(hostfolder);
    if (found == byfolder.end()) return;
    recent.erase(found->second);
    byfolder.erase(found);
}

void folder_cache::clear() {
    recent.clear();
    byfolder.clear();
}

folder_cache& host_folders() {
    // A walk of a CD directory and the FA folder use a handful of folders
    // at a time; a few more are kept so that they do not push each other out.
    static folder_cache cache(12);
    return cache;
}
