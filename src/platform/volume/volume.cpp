/*
 * Joins with one slash, adding none after "" or a trailing slash.
 */
#include "platform/volume/volume.h"

std::string path_join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
