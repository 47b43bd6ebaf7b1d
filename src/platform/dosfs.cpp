#include "platform/dosfs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/drivemap.h"
#include "platform/foldercache.h"
#include "platform/hostvolume.h"
#include "platform/terminal.h"

// --- Locating paths -----------------------------------------------------------

namespace {

// A path taken apart: the volume it lies on and its components, with "."
// and ".." already applied.
struct location {
    std::shared_ptr<volume> where;
    std::vector<std::string> parts;
    bool ondrive = false;
};

// An entry found on a volume: its path of real names.
struct found_entry {
    std::shared_ptr<volume> where;
    std::string inner;
    bool folder = false;
};

std::shared_ptr<volume> host_tree() {
    static auto tree = std::make_shared<host_folder_volume>("/", false);
    return tree;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The place of the last separator, npos when there is none: by hand, as
// the library's find_last_of looks every character of the text up in the
// set with a call of its own.
std::size_t last_separator(std::string_view text) {
    for (std::size_t at = text.size(); at > 0; --at)
        if (is_separator(text[at - 1])) return at - 1;
    return std::string_view::npos;
}

int drive_letter_of(const char* path) {
    char letter = dos_upcase(path[0]);
    if (letter < 'A' || letter > 'Z' || path[1] != ':') return -1;
    return letter - 'A';
}

// Splits at both separators; ".." never climbs above the first component,
// as the parent of a drive's root is the root itself.
void add_components(std::string_view text, std::vector<std::string>* parts) {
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

std::string current_folder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "/";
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
    if (!is_separator(path[0])) add_components(current_folder(), &out->parts);
    add_components(path, &out->parts);
    return true;
}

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

// Finds the components from `index` to `count` below the entry found so
// far, each by its exact name first, then case-insensitively; when several
// names fold alike, the first under which the rest of the path exists wins.
// A path that a symbolic link leads out of its volume is not found.
bool find_below(const location& place, std::size_t index, std::size_t count, bool throughlink,
                found_entry* out) {
    if (index == count) return !throughlink || place.where->admits(out->inner);
    if (!out->folder) return false;
    std::shared_ptr<const folder_listing> listing = place.where->list(out->inner);
    if (listing == nullptr) return false;
    std::string folder = out->inner;
    for (const folder_entry* entry : listing->matches(place.parts[index])) {
        out->inner = path_join(folder, entry->name);
        out->folder = entry->folder;
        if (find_below(place, index + 1, count, throughlink || entry->link, out)) return true;
    }
    return false;
}

bool find_parts(const location& place, std::size_t count, found_entry* out) {
    if (!place.ondrive && find_exact_host(place, count, out)) return true;
    out->where = place.where;
    out->inner.clear();
    out->folder = true;
    return find_below(place, 0, count, false, out);
}

bool find_path(const char* path, found_entry* out) {
    location place;
    if (!locate(path, &place)) return false;
    return find_parts(place, place.parts.size(), out);
}

bool find_file(const char* path, found_entry* out) { return find_path(path, out) && !out->folder; }

std::string host_folder_of(const std::string& hostpath) {
    std::size_t slash = hostpath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostpath.substr(0, slash);
}

// The folder of the last file whose size and date were asked for: an import
// asks for a CD's files folder by folder, and finding the folder again for
// every file was most of the cost of the question.
struct folderhint {
    std::string dosfolder;  // as asked, up to its last backslash
    found_entry folder;
    std::shared_ptr<const folder_listing> listing;
};

folderhint& last_folder() {
    static folderhint hint;
    return hint;
}

std::array<std::string, drivecount>& remembered_folders() {
    static std::array<std::string, drivecount> folders;
    return folders;
}

}  // namespace

void dos_reset() {
    drive_map_reset();
    host_folders().clear();
    last_folder() = {};
    for (std::string& folder : remembered_folders()) folder.clear();
}

// --- Drives ---------------------------------------------------------------------

bool dos_drive_exists(int drive) {
    std::string root = drive_root(drive);
    if (root.empty()) return drive_volume(drive) != nullptr;
    struct stat status;
    return ::stat(root.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool dos_drive_is_network(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files != nullptr && files->network();
}

int dos_getdisk() {
    std::string folder = current_folder();
    int best = -1;
    std::size_t bestlength = 0;
    for (int drive = 2; drive < drivecount; ++drive) {
        std::string root = drive_root(drive);
        if (root.empty() || !host_path_within(folder, root)) continue;
        if (best < 0 || root.size() > bestlength) {
            best = drive;
            bestlength = root.size();
        }
    }
    return best;
}

bool dos_setdisk(int drive) {
    std::string root = drive_root(drive);
    if (root.empty() || !dos_drive_exists(drive)) return false;
    int current = dos_getdisk();
    if (current == drive) return true;
    if (current >= 0) remembered_folders()[current] = current_folder();
    std::string target = remembered_folders()[drive];
    if (target.empty() || !host_path_within(target, root) || ::chdir(target.c_str()) != 0)
        return ::chdir(root.c_str()) == 0;
    return true;
}

bool dos_getcwd(char* buffer, std::size_t size) {
    std::string folder = current_folder();
    std::string text = folder;
    int drive = dos_getdisk();
    if (drive >= 0) {
        std::string root = drive_root(drive);
        std::string rest = folder.substr(root == "/" ? 1 : std::min(folder.size(), root.size() + 1));
        for (char& c : rest)
            if (c == '/') c = '\\';
        text = std::string(1, static_cast<char>('A' + drive)) + ":\\" + rest;
    }
    if (buffer == nullptr || text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool dos_chdir(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry) || !entry.folder) return false;
    std::string host = entry.where->host_path(entry.inner);
    return !host.empty() && ::chdir(host.c_str()) == 0;
}

// --- Paths ----------------------------------------------------------------------

std::string dos_host_path(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry)) return "";
    return entry.where->host_path(entry.inner);
}

std::string dos_host_path_for_create(const char* path) {
    location place;
    if (!locate(path, &place) || place.parts.empty()) return "";
    found_entry folder;
    if (!find_parts(place, place.parts.size() - 1, &folder) || !folder.folder) return "";
    std::shared_ptr<const folder_listing> listing = place.where->list(folder.inner);
    if (listing == nullptr) return "";
    const std::string& name = place.parts.back();
    const folder_entry* existing = listing->find(name);
    if (existing == nullptr) return place.where->host_path(path_join(folder.inner, name));
    std::string inner = path_join(folder.inner, existing->name);
    if (existing->folder || (existing->link && !place.where->admits(inner))) return "";
    return place.where->host_path(inner);
}

void dos_fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    std::string_view text(path);
    std::string_view drivepart, dirpart, namepart, extpart;
    if (text.size() >= 2 && text[1] == ':') {
        drivepart = text.substr(0, 2);
        text.remove_prefix(2);
    }
    std::size_t slash = last_separator(text);
    std::size_t namestart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view last = text.substr(namestart);
    if (last == "." || last == "..") namestart = text.size();  // they name folders
    dirpart = text.substr(0, namestart);
    last = text.substr(namestart);
    std::size_t dot = last.rfind('.');
    namepart = dot == std::string_view::npos ? last : last.substr(0, dot);
    if (dot != std::string_view::npos) extpart = last.substr(dot);
    auto store = [](char* out, std::string_view part, std::size_t capacity) {
        if (out == nullptr) return;
        std::size_t length = std::min(part.size(), capacity - 1);
        if (length > 0) std::memcpy(out, part.data(), length);
        out[length] = '\0';
    };
    store(drive, drivepart, 3);
    store(dir, dirpart, 66);
    store(name, namepart, 9);
    store(ext, extpart, 5);
}

// --- Directory search ---------------------------------------------------------

bool dos_valid_name_character(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

namespace {

bool valid_dos_part(std::string_view part, std::size_t longest) {
    if (part.empty() || part.size() > longest) return false;
    for (char c : part)
        if (!dos_valid_name_character(c)) return false;
    return true;
}

// An upper-case name DOS could hold: up to 8 characters, optionally a dot
// and up to 3 more.
bool valid_dos_name(std::string_view name) {
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return valid_dos_part(name, 8);
    return valid_dos_part(name.substr(0, dot), 8) && valid_dos_part(name.substr(dot + 1), 3);
}

// The 11 places of a name as DOS compares them: 8 for the name, 3 for the
// extension, blank-filled; a "*" in a pattern fills its field with "?".
std::array<char, 11> fcb_form(std::string_view name) {
    std::array<char, 11> form;
    form.fill(' ');
    std::size_t dot = name.rfind('.');
    std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [&](std::string_view part, std::size_t start, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (std::size_t j = i; j < width; ++j) form[start + j] = '?';
                return;
            }
            form[start + i] = part[i];
        }
    };
    fill(base, 0, 8);
    fill(extension, 8, 3);
    return form;
}

bool fcb_match(const std::array<char, 11>& pattern, std::string_view name) {
    std::array<char, 11> form = fcb_form(name);
    for (std::size_t i = 0; i < form.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != form[i]) return false;
    return true;
}

// A label as DOS reports it in a search: eight characters, a dot, the rest.
std::string label_entry_name(const std::string& label) {
    if (label.size() <= 8) return label;
    return label.substr(0, 8) + "." + label.substr(8);
}

int32_t clamp_time(int64_t seconds) {
    if (seconds > INT32_MAX) return INT32_MAX;
    if (seconds < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(seconds);
}

}  // namespace

struct dos_search {
    std::shared_ptr<volume> where;
    std::shared_ptr<const folder_listing> listing;
    std::string folder;
    std::array<char, 11> pattern{};
    int attrib = 0;
    std::size_t next = 0;
};

namespace {

void fill_block(dos_ffblk* block, const std::string& name, unsigned char attrib, const entry_info& info) {
    std::size_t length = std::min(name.size(), sizeof block->name - 1);
    std::memcpy(block->name, name.c_str(), length);
    block->name[length] = '\0';
    block->attrib = attrib;
    block->size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    block->time = clamp_time(info.mtime);
}

// The upper-case name under which an entry is shown, "" when DOS could not
// show it. Names beginning with "." are the hidden entries of a host folder.
std::string shown_name(const std::string& name) {
    std::string upper = dos_upper(name);
    bool hidden = upper.size() > 1 && upper[0] == '.';
    std::string_view rest = hidden ? std::string_view(upper).substr(1) : std::string_view(upper);
    if (upper.size() > 12 || !valid_dos_name(rest)) return "";
    return upper;
}

bool next_entry(dos_search& search, dos_ffblk* block) {
    while (search.next < search.listing->size()) {
        const folder_entry& entry = search.listing->at(search.next++);
        if ((search.attrib & FA_FOLDERSONLY) != 0 && !entry.folder) continue;
        std::string name = shown_name(entry.name);
        if (name.empty() || !fcb_match(search.pattern, name)) continue;
        unsigned char attrib = 0;
        if (entry.folder) attrib |= FA_DIREC;
        if (name[0] == '.' || entry.hidden) attrib |= FA_HIDDEN;
        if ((attrib & (FA_DIREC | FA_HIDDEN | FA_SYSTEM) & ~search.attrib) != 0) continue;
        std::string inner = path_join(search.folder, entry.name);
        if (entry.link && !search.where->admits(inner)) continue;
        entry_info info;
        if ((search.attrib & FA_NAMESONLY) == 0) {
            if (!search.where->info(inner, &info)) continue;
            if (info.readonly) attrib |= FA_RDONLY;
        }
        fill_block(block, name, attrib, info);
        block->link = entry.link;
        return true;
    }
    return false;
}

int find_label(const location& place, const std::array<char, 11>& pattern, dos_ffblk* block) {
    if (!place.ondrive || place.parts.size() != 1) return -1;
    std::string name = label_entry_name(place.where->label());
    if (name.empty() || !fcb_match(pattern, name)) return -1;
    fill_block(block, name, FA_LABEL, entry_info{});
    block->link = false;
    return 0;
}

}  // namespace

int dos_findfirst(const char* pattern, dos_ffblk* block, int attrib) {
    block->search.reset();
    location place;
    if (!locate(pattern, &place) || place.parts.empty()) return -1;
    std::array<char, 11> wanted = fcb_form(dos_upper(place.parts.back()));
    if (attrib == FA_LABEL) return find_label(place, wanted, block);
    found_entry folder;
    if (!find_parts(place, place.parts.size() - 1, &folder) || !folder.folder) return -1;
    auto search = std::make_shared<dos_search>();
    search->where = place.where;
    bool foldersonly = (attrib & FA_FOLDERSONLY) != 0;
    search->listing = foldersonly ? place.where->list_folders(folder.inner) : place.where->list(folder.inner);
    if (search->listing == nullptr) return -1;
    search->folder = folder.inner;
    search->pattern = wanted;
    search->attrib = attrib;
    block->search = search;
    return dos_findnext(block);
}

int dos_findnext(dos_ffblk* block) {
    if (block->search == nullptr) return -1;
    if (next_entry(*block->search, block)) return 0;
    block->search.reset();
    return -1;
}

std::string dos_drive_error(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files == nullptr ? "" : files->take_error();
}

std::string dos_volume_label(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files == nullptr ? "" : files->label();
}

// --- Files ----------------------------------------------------------------------

namespace {

// A plain file in the hinted folder, by the cached listing; null when the
// hint does not fit or the answer is not plain (a link, a folder), so that
// the whole path is looked up.
const folder_entry* find_in_last_folder(std::string_view path) {
    std::size_t slash = last_separator(path);
    if (slash == std::string_view::npos) return nullptr;
    folderhint& hint = last_folder();
    std::string_view dosfolder = path.substr(0, slash + 1);
    if (dosfolder != hint.dosfolder) {
        hint = {};
        found_entry folder;
        if (!find_path(std::string(dosfolder).c_str(), &folder) || !folder.folder) return nullptr;
        std::shared_ptr<const folder_listing> listing = folder.where->list(folder.inner);
        if (listing == nullptr) return nullptr;
        hint = {std::string(dosfolder), folder, listing};
    }
    const folder_entry* found = hint.listing->best_match(path.substr(slash + 1));
    if (found == nullptr || found->link || found->folder) {
        hint = {};  // perhaps the folder changed: it is found afresh next time
        return nullptr;
    }
    return found;
}

}  // namespace

bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime) {
    entry_info info;
    // The import asks this for every file of a CD: the stat of the entry
    // shows that what the cached listings say is still so.
    bool found = false;
    {
        folder_cache::trusting quick(host_folders());
        const folder_entry* entry = find_in_last_folder(path);
        const found_entry& folder = last_folder().folder;
        found = entry != nullptr && folder.where->info_in(folder.inner, entry->name, &info);
    }
    found_entry entry;
    if (!found && (!find_file(path, &entry) || !entry.where->info(entry.inner, &info))) return false;
    if (size != nullptr) *size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    if (mtime != nullptr) *mtime = clamp_time(info.mtime);
    return true;
}

bool dos_file_readable(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (!host.empty()) return ::access(host.c_str(), R_OK) == 0;
    return entry.where->open_read(entry.inner) != nullptr;
}

bool dos_remove(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (host.empty() || ::unlink(host.c_str()) != 0) return false;
    host_folders().forget(host_folder_of(host));
    return true;
}

// --- Text input -------------------------------------------------------------------

struct DosTextInput::source {
    std::unique_ptr<byte_reader> reader;
    std::array<char, 16384> buffer;
    std::size_t position = 0;
    std::size_t filled = 0;
};

DosTextInput::DosTextInput() = default;
DosTextInput::DosTextInput(const char* path) { open(path); }
DosTextInput::~DosTextInput() = default;

bool DosTextInput::open(const char* path) {
    close();
    terminal_before_blocking_io();
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::unique_ptr<byte_reader> reader = entry.where->open_read(entry.inner);
    if (reader == nullptr) return false;
    // Not value-initialised: clearing the 16 KB buffer for every list
    // opened cost more than reading a small list.
    input.reset(new source);
    input->reader = std::move(reader);
    ateof = failed = false;
    return true;
}

void DosTextInput::close() {
    input.reset();
    ateof = failed = true;
}

bool DosTextInput::is_open() const { return input != nullptr; }

bool DosTextInput::get(char& character) {
    while (!ateof && !failed) {
        if (input->position == input->filled) {
            terminal_before_blocking_io();
            long got = input->reader->read(input->buffer.data(), input->buffer.size());
            if (got <= 0) break;
            input->position = 0;
            input->filled = static_cast<std::size_t>(got);
        }
        char c = input->buffer[input->position++];
        if (c == '\r') continue;
        if (c == 26) break;  // Ctrl-Z ends the text, whatever follows
        character = c;
        return true;
    }
    // The end, a read error and a file that never opened all read as the
    // end, so that no reading loop can wait on a stream that gives nothing.
    ateof = failed = true;
    return false;
}

namespace {

// The first `wanted` in [from, to), else `to`: by the library's search,
// which costs far less per byte than a test of every byte.
const char* find_in(const char* from, const char* to, char wanted) {
    const void* found = std::memchr(from, wanted, static_cast<std::size_t>(to - from));
    return found != nullptr ? static_cast<const char*>(found) : to;
}

// Copies [from, to) without its CRs; returns the count copied. A DOS line
// holds one, just in front of its line feed.
std::size_t copy_without_cr(const char* from, const char* to, char* out) {
    char* start = out;
    while (from != to) {
        const char* cr = find_in(from, to, '\r');
        std::memcpy(out, from, static_cast<std::size_t>(cr - from));
        out += cr - from;
        from = cr == to ? to : cr + 1;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace

std::size_t DosTextInput::getlinepart(char* buffer, std::size_t room, bool& ended) {
    std::size_t stored = 0;
    ended = false;
    while (stored < room) {
        if (ateof || failed || input->position == input->filled) {
            char c;
            if (!get(c) || c == '\n') {
                ended = true;
                return stored;
            }
            buffer[stored++] = c;
            continue;
        }
        // The bytes already buffered, up to the line feed or a Ctrl-Z,
        // without a call for each.
        const char* data = input->buffer.data();
        const char* next = data + input->position;
        const char* last = next + std::min(input->filled - input->position, room - stored);
        const char* stop = find_in(next, find_in(next, last, '\n'), 26);
        stored += copy_without_cr(next, stop, buffer + stored);
        input->position = static_cast<std::size_t>(stop - data);
        if (stop == last) continue;
        ended = true;
        if (*stop == 26) {
            input->position = input->filled;  // Ctrl-Z ends the text
            ateof = failed = true;
        } else {
            ++input->position;
        }
        return stored;
    }
    return stored;
}

// --- Binary files -----------------------------------------------------------------

DosFile::~DosFile() { close(); }

bool DosFile::open(const char* dospath, const char* mode) {
    close();
    std::string_view how(mode);
    std::string host;
    if (how == "rb") {
        found_entry entry;
        if (!find_file(dospath, &entry)) return false;
        host = entry.where->host_path(entry.inner);
        if (host.empty()) return open_volume_stream(entry.where->open_stream(entry.inner), dospath);
    } else if (how == "wb" || how == "ab") {
        host = dos_host_path_for_create(dospath);
    } else {
        return false;
    }
    if (host.empty()) return false;
    std::string folder = host_folder_of(host);
    folder_stamp before;
    bool hadstamp = folder_stamp_of(folder, &before);
    handle = std::fopen(host.c_str(), mode);
    if (handle == nullptr) return false;
    writing = how != "rb";
    path = dospath;
    end = 0;
    if (writing) {
        // An import appends a CD's files to its .FA and .FAD files in
        // small pieces: a larger buffer makes fewer, larger writes.
        constexpr std::size_t buffersize = 32768;
        writebuffer = std::make_unique_for_overwrite<char[]>(buffersize);
        std::setvbuf(handle, writebuffer.get(), _IOFBF, buffersize);
        struct stat status;
        if (how == "ab" && ::fstat(fileno(handle), &status) == 0) end = static_cast<long>(status.st_size);
        std::string name = host.substr(host.rfind('/') + 1);
        if (hadstamp) host_folders().note_created(folder, name, before);
        else host_folders().forget(folder);
    }
    return true;
}

bool DosFile::open_volume_stream(std::FILE* stream, const char* dospath) {
    handle = stream;
    if (handle == nullptr) return false;
    writing = false;
    path = dospath;
    end = 0;
    return true;
}

std::size_t DosFile::read(void* buffer, std::size_t count) {
    if (handle == nullptr) return 0;
    return std::fread(buffer, 1, count, handle);
}

bool DosFile::seek(long offset) { return handle != nullptr && std::fseek(handle, offset, SEEK_SET) == 0; }

bool DosFile::write(const void* buffer, std::size_t count) {
    if (handle == nullptr || !writing) return false;
    std::size_t written = std::fwrite(buffer, 1, count, handle);
    end += static_cast<long>(written);
    return written == count;
}

bool DosFile::flush() { return handle != nullptr && std::fflush(handle) == 0 && std::ferror(handle) == 0; }

long DosFile::length() {
    if (handle == nullptr) return 0;
    if (writing) return end;
    struct stat status;
    if (::fstat(fileno(handle), &status) == 0) return static_cast<long>(status.st_size);
    // A stream of a disc image has no descriptor: its length is its end.
    long here = std::ftell(handle);
    long size = std::fseek(handle, 0, SEEK_END) == 0 ? std::ftell(handle) : 0;
    std::fseek(handle, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

bool DosFile::truncate(long size) {
    if (handle == nullptr || !writing || std::fflush(handle) != 0) return false;
    if (::ftruncate(fileno(handle), size) != 0) return false;
    end = size;
    std::clearerr(handle);  // what failed before the cut is gone with it
    return std::fseek(handle, size, SEEK_SET) == 0;
}

bool DosFile::close() {
    if (handle == nullptr) return true;
    bool written = !writing || (std::fflush(handle) == 0 && std::ferror(handle) == 0);
    bool closed = std::fclose(handle) == 0;
    handle = nullptr;
    writebuffer.reset();
    writing = false;
    return written && closed;
}
