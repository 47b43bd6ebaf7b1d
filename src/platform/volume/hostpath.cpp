/*
 * Asks the system for a path's canonical form and whether a folder can be opened, and compares
 * paths purely as text.
 */
#include "platform/volume/hostpath.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string host_canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool host_path_within(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    // The slash after the prefix matters: /mnt/cd holds /mnt/cd/a but not /mnt/cdrom, which merely
    // begins with the same letters.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

std::string host_folder_unreadable(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return std::strerror(errno);
    ::closedir(listing);
    return "";
}
