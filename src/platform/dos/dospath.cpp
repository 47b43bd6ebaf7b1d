/*
 * Turns DOS paths into host paths, and into the names a DOS program can open. The lookups go
 * through locate, find_parts or find_path, which give a volume and a slash-separated path of real
 * names inside it; the volume then supplies the host path or a folder listing. A path that is not
 * found gives an empty result, not an error. dos_fnsplit stands apart: it cuts the text alone and
 * looks at no drive.
 */
#include "platform/dos/dospath.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/dos/doslocate.h"
#include "platform/text/dosname.h"
#include "platform/volume/folderlisting.h"
#include "platform/volume/volume.h"

using namespace doslayer;

std::string dos_host_path(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry)) return "";
    return entry.where->host_path(entry.inner);
}

std::string dos_host_path_for_create(const char* path) {
    location place;
    // A root has no last component to create; the test also keeps size() - 1 and back() below from
    // meeting an empty list.
    if (!locate(path, &place) || place.parts.empty()) return "";
    found_entry folder;
    if (!find_parts(place, place.parts.size() - 1, &folder) || !folder.folder) return "";
    std::shared_ptr<const folder_listing> listing = place.where->list_to_find(folder.inner);
    if (listing == nullptr) return "";
    const std::string& name = place.parts.back();
    const folder_entry* existing = listing->find(name);
    if (existing == nullptr) {
        // The volume may spell a new name its own way; an empty answer leaves the name as given.
        std::string created = place.where->created_name(folder.inner, name);
        return place.where->host_path(path_join(folder.inner, created.empty() ? name : created));
    }
    std::string inner = path_join(folder.inner, existing->name);
    // A folder cannot be reused as a file, and an existing link only where the volume admits it.
    if (existing->folder || (existing->link && !place.where->admits(inner))) return "";
    return place.where->host_path(inner);
}

std::string dos_reached_path(const char* path) {
    location place;
    if (!locate(path, &place) || !place.ondrive) return "";
    std::vector<std::string> shown;
    found_entry entry;
    entry.shown = &shown;
    if (!find_parts(place, place.parts.size(), &entry)) return "";
    // A path DOS opens as it is stays as it is, to the letter; one that
    // DOS could not open even by the names the drive shows has no such
    // form.
    if (shown == place.parts) return path;
    for (const std::string& name : shown)
        if (!dos_name_opens(name)) return "";
    // Rebuilt from the drive and the shown names, so "/" turns into "\" and "." or ".." are gone.
    std::string reached = std::string(path, 2) + "\\";
    for (std::size_t i = 0; i < shown.size(); ++i) reached += (i > 0 ? "\\" : "") + shown[i];
    std::size_t length = std::strlen(path);
    if (!shown.empty() && length > 2 && is_separator(path[length - 1])) reached += "\\";
    return reached;
}

std::string dos_real_name(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry)) return "";
    // Without a slash, npos + 1 wraps to 0 and the whole of inner is the name.
    return entry.inner.substr(entry.inner.rfind('/') + 1);
}

std::vector<std::string> dos_names_shared(const char* path) {
    std::vector<std::string> names;
    found_entry entry;
    if (!find_path(path, &entry)) return names;
    std::size_t slash = entry.inner.rfind('/');
    std::string folder = slash == std::string::npos ? "" : entry.inner.substr(0, slash);
    std::shared_ptr<const folder_listing> listing = entry.where->list(folder);
    const folder_entry* found = listing == nullptr ? nullptr : listing->find(entry.inner.substr(slash + 1));
    if (found == nullptr) return names;
    for (const folder_entry* other : listing->sharing_dos_name(*found)) names.push_back(other->name);
    return names;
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
    // So "C:\A\.." gives the directory "\A\.." with an empty name and extension.
    if (last == "." || last == "..") namestart = text.size();  // they name folders
    dirpart = text.substr(0, namestart);
    last = text.substr(namestart);
    // Only the last dot counts: "A.B.C" gives "A.B" and ".C".
    std::size_t dot = last.rfind('.');
    namepart = dot == std::string_view::npos ? last : last.substr(0, dot);
    if (dot != std::string_view::npos) extpart = last.substr(dot);
    auto store = [](char* out, std::string_view part, std::size_t capacity) {
        if (out == nullptr) return;
        // One byte is kept for the terminator and the rest is cut silently: "LONGNAME12.TEXT"
        // gives "LONGNAME" and ".TEX".
        std::size_t length = std::min(part.size(), capacity - 1);
        if (length > 0) std::memcpy(out, part.data(), length);
        out[length] = '\0';
    };
    store(drive, drivepart, 3);
    store(dir, dirpart, 66);
    store(name, namepart, 9);
    store(ext, extpart, 5);
}
