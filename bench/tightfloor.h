// The tight floor over a CD in a folder: only what no import can avoid.
// It lists each folder once (getdents64 on the folder's descriptor), tells
// sub-folders from files by the entries' d_type, reads each description
// list once, makes one fstatat per listed file relative to its folder's
// descriptor, and writes what the import wrote through floorwriter.
// Format 0 reads the area list and lists the folders it names; format 4
// walks the whole tree. Names are found in the listings case-insensitively,
// as any import must on a CD copied to a Linux file system.
#pragma once

#include <string>

#include "floorplan.h"

//
// The parallel floor is the same with its stats made on `statthreads`
// threads beside it (statpool.h), as many as the import makes its own on.
//
// The seconds it took; `out` receives the same files as the import's.
double RunTightFloor(const std::string& cd, const std::string& out, const floorplan& plan, int format,
                     unsigned statthreads = 0);
