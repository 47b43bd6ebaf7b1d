// Finding a DOS path on the volumes of the drives (or the host's own tree
// for a path without a drive letter): the layer under the DOS services,
// not for use above src/platform.
//
// A component is found by its exact name first, then case-insensitively;
// then by the short alias DOS shows for a long host name (UTILIT~1); then,
// as DOS cuts every component to 8.3 before it looks, by the component cut
// so (WIN95_UTILITIES finds WIN95_UT).
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/volume/volume.h"

namespace doslayer {

// A path taken apart: the volume it lies on and its components, with "."
// and ".." already applied.
struct location {
    std::shared_ptr<volume> where;
    std::vector<std::string> parts;
    bool ondrive = false;
};

// An entry found on a volume: its path of real names, and, when asked
// for, the names by which DOS reaches each component: as the path gives
// it where DOS can open that, else the name DOS shows (an alias).
struct found_entry {
    std::shared_ptr<volume> where;
    std::string inner;
    bool folder = false;
    bool linked = false;  // reached through a symbolic link
    std::vector<std::string>* shown = nullptr;
};

bool is_separator(char c);
// The place of the last separator, npos when there is none.
std::size_t last_separator(std::string_view text);
// The host's current folder; "" when it is gone (deleted while we run) or
// cannot be named: relative paths then lead nowhere, never to the root.
std::string current_folder();

bool locate(const char* path, location* out);
// Finds the first `count` components of the place.
bool find_parts(const location& place, std::size_t count, found_entry* out);
bool find_path(const char* path, found_entry* out);
// Forgets the folders found last by their paths (see find_parts).
void forget_found_folders();
bool find_file(const char* path, found_entry* out);

// The entries of a listing that a DOS path component names, in the order
// they are tried.
std::vector<const folder_entry*> entries_named(const folder_listing& listing, const std::string& part);
// The one a lookup of a file's name takes: the first of entries_named,
// null when none.
const folder_entry* entry_named(const folder_listing& listing, std::string_view part);

std::string host_folder_of(const std::string& hostpath);
// Seconds since 1970 in DOS's 32 bits.
int32_t clamp_time(int64_t seconds);

}  // namespace doslayer
