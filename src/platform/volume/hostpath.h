// Host paths compared as folders hold them: the canonical form of a path,
// whether one lies inside another, and whether a folder can be listed now.
#pragma once

#include "platform/internal.h"

#include <string>

// The canonical form of an existing host path ("" when it does not exist).
std::string host_canonical(const std::string& path);
// Whether canonical path lies in canonical folder (or is it).
bool host_path_within(const std::string& path, const std::string& folder);
// Why the host folder cannot be listed now, past every cached listing (its
// disc taken out, its mode): the system's reason, "" when it can be.
std::string host_folder_unreadable(const std::string& folder);
