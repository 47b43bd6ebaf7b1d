// The drive letters offered for the CD: which exist, and which are network
// drives.
#pragma once

#include <cstdint>

// Fills table[drive][0] (present) and table[drive][1] (network) with -1 or
// 0 for drives 0 (A:) to 25 (Z:). A: and B: are never present.
void drivelist(int16_t table[26][2]);
