// A file's entry written: its record in the area's .FA and its description
// in the .FAD, counted into the area's and the CD's totals and shown on
// the import's status window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"

// Finishes one file: wraps, writes, counts, shows. The buffer is left
// empty, ready for the next file's description. False when the write
// failed.
// The counters are wider than the 16-bit counts and 32-bit byte totals of
// old: a CD image of today holds more files and bytes than those can count.
bool OutputDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                int64_t& cdfiles, int64_t& cdbytes);
// The same for a description shaped already (a FILE_ID.DIZ's lines): it is
// written as it is.
bool OutputShapedDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                      int64_t& cdfiles, int64_t& cdbytes);
// The same for a caller that knows the shaped text's length (ShapeDesc
// gives it).
bool OutputShapedDesc(fbrec& record, char** buffer, std::size_t length, DosFile& fa, DosFile& fad, int64_t& areafiles,
                      int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes);
