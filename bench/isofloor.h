// The floor over a CD image: what no import of an ISO 9660 image can
// avoid. Through libiso9660 it reads the primary volume descriptor, each
// directory's records once (its extent in one read), and each description
// list once; the size and date of a listed file come from its directory
// record. It never reads the files' data, which an import does not either,
// and writes what the import wrote through floorwriter. Format 0 reads the
// area list and the folders it names; format 4 walks the whole tree.
#pragma once

#include <string>

#include "floorplan.h"

double RunIsoFloor(const std::string& image, const std::string& out, const floorplan& plan, int format);
