// Where the file-base switches may look for an area's files. A path of a
// record that has no drive letter would be taken from the host's current
// folder, so a damaged or hostile FAREAS.DAT could lead /R, /V and /L to
// files anywhere: an FA location or a download path that is not empty is
// used only when it is a DOS path on a drive of the map, which the DOS
// services keep inside that drive.
#pragma once

#include <string>

#include "core/records.h"

// Why the area's FA location cannot be used, "" when it can: empty (the
// current folder, as Telegard itself takes it) or "X:\..." with X a drive
// of the map.
std::string FaLocationFault(const farearec& area);
// Why the area's download path cannot be a CD folder, "" when it can:
// empty, or "X:\..." for any drive letter (the CD need not be in).
std::string DownloadPathFault(const farearec& area);
// Whether the area's .FA and .FAD may be opened at all.
inline bool AreaFilesReachable(const farearec& area) { return FaLocationFault(area).empty(); }
