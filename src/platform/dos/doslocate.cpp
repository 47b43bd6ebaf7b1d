#include "platform/dos/doslocate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos/drivemap.h"
#include "platform/text/dosname.h"
#include "platform/volume/foldercache.h"
#include "platform/volume/hostvolume.h"

namespace doslayer {

namespace {

std::shared_ptr<volume> host_tree() {
    static auto tree = std::make_shared<host_folder_volume>("/", false);
    return tree;
}

}  // namespace

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The library's find_last_of looks every character of the text up in the
// set with a call of its own; a path has backslashes mostly, and a slash
// counts only after the last of them.
std::size_t last_separator(std::string_view text) {
    const auto* backslash = static_cast<const char*>(memrchr(text.data(), '\\', text.size()));
    std::size_t after = backslash != nullptr ? static_cast<std::size_t>(backslash - text.data()) + 1 : 0;
    if (const void* slash = memrchr(text.data() + after, '/', text.size() - after))
        return static_cast<std::size_t>(static_cast<const char*>(slash) - text.data());
    return backslash != nullptr ? after - 1 : std::string_view::npos;
}

namespace {

int drive_letter_of(const char* path) {
    char letter = dos_upcase(path[0]);
    if (letter < 'A' || letter > 'Z' || path[1] != ':') return -1;
    return letter - 'A';
}

// Splits at both separators; ".." never climbs above the first component,
// as the parent of a drive's root is the root itself.
void add_components(std::string_view text, std::vector<std::string>* parts) {
    // Room for a usual path's components at once, not grown one by one.
    parts->reserve(parts->size() + 8);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !is_separator(text[end])) ++end;
        std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts->empty()) parts->pop_back();
        } else if (!part.empty() && part != ".") {
            parts->emplace_back(part);
        }
        start = end + 1;
    }
}

}  // namespace

std::string current_folder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool locate(const char* path, location* out) {
    if (path == nullptr) return false;
    int drive = drive_letter_of(path);
    if (drive >= 0) {
        // A drive-relative path (E:GAMES) counts from the drive's root.
        out->where = drive_volume(drive);
        if (out->where == nullptr) return false;
        out->ondrive = true;
        add_components(path + 2, &out->parts);
        return true;
    }
    out->where = host_tree();
    if (!is_separator(path[0])) {
        std::string folder = current_folder();
        if (folder.empty()) return false;
        add_components(folder, &out->parts);
    }
    add_components(path, &out->parts);
    return true;
}

namespace {

// Host paths are tried as spelled before they are folded: most of them
// are the sysop's own paths, spelled right.
bool find_exact_host(const location& place, std::size_t count, found_entry* out) {
    std::string inner;
    for (std::size_t i = 0; i < count; ++i) inner = path_join(inner, place.parts[i]);
    struct stat status;
    if (::stat(place.where->host_path(inner).c_str(), &status) != 0) return false;
    out->where = place.where;
    out->inner = inner;
    out->folder = S_ISDIR(status.st_mode);
    return true;
}

// The name by which DOS reaches an entry that `part` found, the entry
// shown as `shown` with the host name `hostname`: the part as given where
// DOS can open that name and it names the entry itself, else the name the
// folder shows for the entry.
std::string reached_as(const std::string& shown, const std::string& hostname, const std::string& part) {
    if (!dos_name_opens(part)) return shown;
    // DOSBox opens a name that folds to the host's own; DOSBox-X only the
    // one name it shows (a UTF-8 name in code page 437).
    if (dos_upper(part) == shown) return part;
    return dos_naming_rule() == dos_naming::dosbox && !dos_name_needs_alias(hostname) ? part : shown;
}

bool find_below(const location& place, std::size_t index, std::size_t count, bool throughlink, found_entry* out);

// A file this program created in `folder` that its listing for finding
// left out, found by the part's DOS form, or by that of its 8.3 cut as
// entries_named tries it. Such a file is shown by its own name.
bool find_created(const location& place, std::size_t index, std::size_t count, bool throughlink,
                  const std::string& folder, found_entry* out) {
    const std::string& part = place.parts[index];
    std::string name = place.where->created_name(folder, part);
    if (name.empty()) {
        std::string cut = dos_cut_name(part);
        if (cut != part) name = place.where->created_name(folder, cut);
    }
    if (name.empty()) return false;
    out->inner = path_join(folder, name);
    out->folder = false;
    if (!find_below(place, index + 1, count, throughlink, out)) return false;
    if (out->shown != nullptr) out->shown->insert(out->shown->begin(), reached_as(name, name, part));
    return true;
}

// Finds the components from `index` to `count` below the entry found so
// far (see entries_named); when several entries answer to a name, the
// first under which the rest of the path exists wins. A path that a
// symbolic link leads out of its volume is not found.
bool find_below(const location& place, std::size_t index, std::size_t count, bool throughlink, found_entry* out) {
    if (index == count) {
        out->linked = throughlink;
        return !throughlink || place.where->admits(out->inner);
    }
    if (!out->folder) return false;
    std::shared_ptr<const folder_listing> listing = place.where->list_to_find(out->inner);
    if (listing == nullptr) return false;
    std::string folder = out->inner;
    const std::string& part = place.parts[index];
    std::vector<const folder_entry*> named = entries_named(*listing, part);
    if (named.empty()) return find_created(place, index, count, throughlink, folder, out);
    for (const folder_entry* entry : named) {
        out->inner = path_join(folder, entry->name);
        out->folder = entry->folder;
        if (!find_below(place, index + 1, count, throughlink || entry->link, out)) continue;
        if (out->shown != nullptr)
            out->shown->insert(out->shown->begin(), reached_as(listing->dos_name(*entry), entry->name, part));
        return true;
    }
    return false;
}

}  // namespace

namespace {

// A folder found by its path on a drive in the step under way. An import
// asks the DOS services about a dozen paths an area, all in the area's
// folder or in the FA folder; walking each from the drive's root again was
// a third of an import's instructions on folders of ten files.
struct found_folder {
    std::shared_ptr<volume> where;
    std::vector<std::string> parts;
    std::string inner;
    std::string hostpath;  // "" on a volume of no host files
    bool linked = false;
    folder_cache::lookup_mark mark;
    // Whether each component names one entry alone, so that nothing is
    // found by the path but below this folder; told when first asked.
    std::optional<bool> alone;
};

constexpr std::size_t foundfolders = 4;

struct found_folders {
    std::array<found_folder, foundfolders> kept;
    std::size_t next = 0;
};

found_folders& last_found() {
    static found_folders found;
    return found;
}

bool kept_for(const found_folder& folder, const location& place, std::size_t count) {
    return folder.where == place.where && folder.parts.size() == count &&
           std::equal(folder.parts.begin(), folder.parts.end(), place.parts.begin());
}

// The folder kept for the first `count` components of the place, while
// the walk from the root would find it the same way.
found_folder* remembered(const location& place, std::size_t count) {
    for (found_folder& folder : last_found().kept)
        if (kept_for(folder, place, count))
            return host_folders().holds_below(folder.mark, folder.hostpath) ? &folder : nullptr;
    return nullptr;
}

// Only a folder found in a step with every listing on the way checked in
// it (not trusted unchecked) is kept, so that a lookup that uses it has
// the step's check of each folder behind it.
bool folders_kept_now() { return host_folders().mark().step != 0 && !host_folders().trusting_now(); }

found_folder* remember(const location& place, std::size_t count, const found_entry& found) {
    if (!folders_kept_now() || !found.folder) return nullptr;
    found_folders& all = last_found();
    auto same = std::find_if(all.kept.begin(), all.kept.end(),
                             [&](const found_folder& folder) { return kept_for(folder, place, count); });
    found_folder& slot = same != all.kept.end() ? *same : all.kept[all.next++ % foundfolders];
    slot.where = found.where;
    slot.parts.assign(place.parts.begin(), place.parts.begin() + static_cast<std::ptrdiff_t>(count));
    slot.inner = found.inner;
    slot.hostpath = found.where->host_path(found.inner);
    slot.linked = found.linked;
    slot.mark = host_folders().mark();
    slot.alone.reset();
    return &slot;
}

bool named_alone(const found_folder& folder) {
    std::string inner;
    for (const std::string& part : folder.parts) {
        // The listing the walk finds by, so that both see the same entries.
        std::shared_ptr<const folder_listing> listing = folder.where->list_to_find(inner);
        if (listing == nullptr) return false;
        std::vector<const folder_entry*> named = entries_named(*listing, part);
        if (named.size() != 1) return false;
        inner = path_join(inner, named.front()->name);
    }
    return true;
}

bool walk_from_root(const location& place, std::size_t count, found_entry* out) {
    out->where = place.where;
    out->inner.clear();
    out->folder = true;
    return find_below(place, 0, count, false, out);
}

enum class kept_lookup { found, absent, unsure };

// The last component below the kept folder of the rest: not there is
// final where no other entry by the folder's names could hold it.
kept_lookup find_last_below(const location& place, std::size_t count, found_folder& folder, found_entry* out) {
    out->where = folder.where;
    out->inner = folder.inner;
    out->folder = true;
    if (find_below(place, count - 1, count, folder.linked, out)) return kept_lookup::found;
    if (!folder.alone) folder.alone = named_alone(folder);
    return *folder.alone ? kept_lookup::absent : kept_lookup::unsure;
}

// Finds the place below a folder kept for it or for its folder, or else
// finds its folder first and keeps it, as the next lookups on the drive
// are mostly in the same folder; a folder found is kept. The first entry
// by a name leads there; where the rest is not found below it, the walk
// from the root decides, unless each name on the way names one entry.
kept_lookup find_below_kept(const location& place, std::size_t count, found_entry* out) {
    if (const found_folder* folder = remembered(place, count)) {
        out->where = folder->where;
        out->inner = folder->inner;
        out->folder = true;
        out->linked = folder->linked;
        return kept_lookup::found;
    }
    if (count == 0) return kept_lookup::unsure;
    found_folder* folder = remembered(place, count - 1);
    if (folder == nullptr) {
        if (!folders_kept_now() || !walk_from_root(place, count - 1, out)) return kept_lookup::unsure;
        folder = remember(place, count - 1, *out);
        if (folder == nullptr) return kept_lookup::unsure;
    }
    kept_lookup found = find_last_below(place, count, *folder, out);
    if (found == kept_lookup::found) remember(place, count, *out);
    return found;
}

}  // namespace

void forget_found_folders() { last_found() = {}; }

bool find_parts(const location& place, std::size_t count, found_entry* out) {
    if (!place.ondrive && find_exact_host(place, count, out)) return true;
    // The names by which DOS reaches each component are asked for rarely,
    // and only a walk from the root gives them.
    bool keeps = place.ondrive && out->shown == nullptr;
    if (keeps) {
        kept_lookup kept = find_below_kept(place, count, out);
        if (kept != kept_lookup::unsure) return kept == kept_lookup::found;
    }
    if (!walk_from_root(place, count, out)) return false;
    if (keeps) remember(place, count, *out);
    return true;
}

bool find_path(const char* path, found_entry* out) {
    location place;
    if (!locate(path, &place)) return false;
    return find_parts(place, place.parts.size(), out);
}

bool find_file(const char* path, found_entry* out) { return find_path(path, out) && !out->folder; }

namespace {

// Only a name with a "~" can be an alias, or under DOSBox-X one with a
// letter of code page 437 (a UTF-8 host name brought over): the others are
// not looked for among them, so that a name that is simply not there (a
// .FA file to be made, a file a list names but the CD lacks) costs no
// naming of the folder's entries.
bool may_be_alias(std::string_view part) {
    if (part.find('~') != std::string_view::npos) return true;
    if (dos_naming_rule() != dos_naming::dosbox_x) return false;
    return std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

const folder_entry* by_alias(const folder_listing& listing, std::string_view part) {
    return may_be_alias(part) ? listing.by_alias(part) : nullptr;
}

}  // namespace

std::vector<const folder_entry*> entries_named(const folder_listing& listing, const std::string& part) {
    std::vector<const folder_entry*> found = listing.matches(part);
    if (!found.empty()) return found;
    if (const folder_entry* alias = by_alias(listing, part)) return {alias};
    std::string cut = dos_cut_name(part);
    if (cut == part) return found;
    found = listing.matches(cut);
    if (found.empty())
        if (const folder_entry* alias = by_alias(listing, cut)) found.push_back(alias);
    return found;
}

const folder_entry* entry_named(const folder_listing& listing, std::string_view part) {
    if (const folder_entry* found = listing.best_match(part)) return found;
    std::vector<const folder_entry*> others = entries_named(listing, std::string(part));
    return others.empty() ? nullptr : others.front();
}

int32_t clamp_time(int64_t seconds) {
    if (seconds > INT32_MAX) return INT32_MAX;
    if (seconds < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(seconds);
}

std::string host_folder_of(const std::string& hostpath) {
    std::size_t slash = hostpath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostpath.substr(0, slash);
}

}  // namespace doslayer
