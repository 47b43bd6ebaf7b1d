// Host paths compared as folders hold them: the canonical form of a path,
// and whether one lies inside another.
#pragma once

#include "platform/internal.h"

#include <string>

// The canonical form of an existing host path ("" when it does not exist).
std::string host_canonical(const std::string& path);
// Whether canonical path lies in canonical folder (or is it).
bool host_path_within(const std::string& path, const std::string& folder);
