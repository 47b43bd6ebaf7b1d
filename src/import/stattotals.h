// The four totals of the import's status window: the area's and the CD's
// files and bytes.
#pragma once

#include <cstdint>

#include "import/fbrecord.h"

// Counts a finished file into the area's and the CD's totals and shows them.
void CountFile(const fbrec& record, int64_t& areafiles, int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes);
// Draws the four totals of the status window.
void PrintStatInfo(int64_t areafiles, int64_t areabytes, int64_t cdfiles, int64_t cdbytes);
