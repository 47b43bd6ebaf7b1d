// The zip floor: the least work of the archive description search (format
// 5) over a CD of zips in a folder. It walks the tree as the tight floor's
// format 4 does (each folder listed once with getdents64), and for each
// file of a folder that holds files opens it, takes its size and date with
// fstat, reads the archive's members with libarchive (the zip reader alone,
// from the descriptor) up to FILE_ID.DIZ and reads that member whole, and
// closes it; it writes what the import wrote through floorwriter, on one
// thread.
#pragma once

#include <string>

#include "floorplan.h"

// The seconds it took; `out` receives the same files as the import's.
double RunZipFloor(const std::string& cd, const std::string& out, const floorplan& plan);
