// The FA Location setting: the folder that holds every created area's .FA
// and .FAD files. Telegard joins it and the base name with nothing between
// them, so a location without its closing backslash makes files beside
// the folder (C:\TG\FAGAMES.FA), some of them names DOS cannot open.
#pragma once

#include <cstddef>
#include <string>

// Whether the DOS path names an existing folder on a mapped drive (with or
// without its closing backslash; "C:\" is the drive's root).
bool DosFolderExists(const std::string& path);

// Makes a non-empty location that names a folder end with its backslash
// (`falocation` holds at most `room` characters). Returns why it cannot be
// used: no folder on a mapped drive, or no room left for the backslash;
// "" when it can (an empty location is left as it is).
std::string SettleFaLocation(char* falocation, std::size_t room);
