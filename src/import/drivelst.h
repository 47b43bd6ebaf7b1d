// The drive letters offered for the CD: which exist, and which are network
// drives.
#pragma once

#include <cstdint>
#include <string>

#include "import/logfunc.h"

// Fills table[drive][0] (present) and table[drive][1] (network) with -1 or
// 0 for drives 0 (A:) to 25 (Z:). A: and B: are never present. A drive that
// the set-up names but that cannot be used is present, so that the sysop
// sees it; DriveUnavailable says so.
void drivelist(int16_t table[26][2]);
// Whether drive `drive` is named by the set-up but cannot be used.
bool DriveUnavailable(int drive);
// Writes the set-up's notes about the drives to the log as "* " lines: the
// drives that cannot be used and why, and the DOSBox configuration lines
// that depend on the current folder.
void LogDriveSetup(Logfile& log);
