// What keeps a run from writing to FAREAS.DAT at all: a file the sysop
// made read-only, or one whose size is not a whole number of records, to
// which every new record would be appended out of line.
#pragma once

#include <string>

// Why FAREAS.DAT at `path` (a DOS path) must not be written, "" when it
// may (also when it does not exist yet). `doing` says what is then not
// done: "no area is added to it".
std::string FareasReadOnlyFault(const std::string& path, const char* doing);
// Why no record may be appended, "" when none keeps it: read-only, or
// damaged (bytes past its last whole record).
std::string FareasAppendFault(const std::string& path);
