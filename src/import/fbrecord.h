// Telegard's file base records: the .FA record of every imported file and
// its description in the .FAD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/logfunc.h"
#include "platform/dos/dosfs.h"

#pragma pack(push, 1)
struct fbrec {
    unsigned char fbname[13];
    int32_t descoffset;
    int16_t desclength;
    int32_t filesize;
    int32_t importtime;
    int32_t filedate;
    int32_t importtime2;
    unsigned char fileflags;
    int16_t unknown36;
    int16_t unknown38;
    unsigned char uploader[37];
    int16_t unknown77;
    int16_t unknown79;
    unsigned char reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(fbrec) == 93);
static_assert(offsetof(fbrec, fileflags) == 35);
static_assert(offsetof(fbrec, uploader) == 40);

// The longest description text kept for one file: desclength is a 16-bit
// field, so a longer text could not be described to Telegard.
inline constexpr std::size_t maxdesclength = 32000;

// The length-prefixed fbname of a record, as the .FA holds it.
using fbnamefield = std::array<unsigned char, sizeof(fbrec::fbname)>;
// The characters of a name in that field: 8.3 padded with blanks.
inline constexpr std::size_t fbnamefieldlength = sizeof(fbrec::fbname) - 1;
fbnamefield RecordName(const fbrec& record);

// The area's .FA or .FAD file (extension ".FA" or ".FAD"): falocation and
// the base name joined as they are, as Telegard joins them.
std::string AreaFilePath(const farearec& area, const char* extension);
// The names of the files the area's .FA holds, in its order; empty when it
// cannot be read. `missing`, when given, counts the records of listed files
// that were not on the CD (no size, no date: a file found has a date).
std::vector<fbnamefield> AreaFileNames(const farearec& area, int64_t* missing = nullptr);
void InitFileRec(fbrec& record, genconfigstruct& config);
// What InitFileRec sets that differs from file to file: the import times.
// An import makes one record by InitFileRec for a list and stamps a copy
// of it for each file.
void StampFileRec(fbrec& record);
// The description list's path: dlpath followed by descfile (buffer >= 80).
void ConstructFilename(farearec& area, node& definition, char* path);
// Opens the area's .FA and .FAD for appending: -1 when both are open.
int16_t OpenTGFiles(farearec& area, DosFile& fa, DosFile& fad, Logfile& log);
// Appends the record and its description; false when a write failed or
// was short.
bool WriteDesc(fbrec& record, char* description, DosFile& fa, DosFile& fad);
// The same for a caller that knows the description's length.
bool WriteDesc(fbrec& record, const char* description, std::size_t length, DosFile& fa, DosFile& fad);
