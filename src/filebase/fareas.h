// Telegard's file base as the file-base switches read it: the records of
// FAREAS.DAT, the text of their fields, and the .FA and .FAD files each
// area names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/imptdesc.h"

inline constexpr char fareasname[] = "FAREAS.DAT";

// FAREAS.DAT as it was read: its whole records in order, and whatever
// bytes follow the last whole record (left by a write that was cut off).
struct FareasImage {
    bool present = false;
    std::vector<farearec> areas;
    std::string tail;
};

// Reads the whole file. A missing file is an empty image that is not
// present; false when the file is there but cannot be read.
bool ReadFareas(const std::string& path, FareasImage& image);
// The records and the tail as bytes again, in their order.
std::string FareasBytes(const std::vector<farearec>& areas, const std::string& tail);

// PELMO marks every area it makes with bit 3 of flags; the sysop's own
// areas, made in Telegard, may lack it.
bool MadeByPelmo(const farearec& area);
// The base name of the area's .FA and .FAD files.
std::string BaseName(const farearec& area);
// A base name that names a file in the FA folder and nowhere else: one to
// eight characters DOS allows in a name, so no separator, dot or drive.
bool PlainDosBaseName(const std::string& name);
// The number of whole file records in the area's .FA; -1 when there is no
// .FA file, or when its FA location lies on no drive (AreaFilesReachable).
long FileRecordCount(const farearec& area);
// The file name of a record as DOS spells it: "FOO     .ZIP" is FOO.ZIP.
std::string RecordFileName(const fbrec& record);
// A whole file's bytes; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);
