// Telegard's file base: the .FA record and .FAD description of every
// imported file, and the import of one CD directory's description list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/fbrecord.h"
#include "import/filedesc.h"
#include "import/importmode.h"
#include "import/logfunc.h"
#include "import/stattotals.h"
#include "platform/dos/dosfs.h"

// --- Writing a file -------------------------------------------------------
// Finishes one file: wraps, writes, counts, shows. The buffer is left
// empty, ready for the next file's description. False when the write
// failed.
// The counters are wider than the 16-bit counts and 32-bit byte totals of
// old: a CD image of today holds more files and bytes than those can count.
bool OutputDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                int64_t& cdfiles, int64_t& cdbytes);
// The same for a description shaped already (a FILE_ID.DIZ's lines): it is
// written as it is.
bool OutputShapedDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles,
                      int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes);
// --- File list import -----------------------------------------------------
// One pass over an area's files: what it does, and the names of the files
// it enters, in its order, when it writes nothing (a pass that writes
// leaves them empty: the area's .FA holds them).
struct FilePass {
    explicit FilePass(ImportPass how = ImportPass::write) : kind(how) {}
    ImportPass kind;
    std::vector<fbnamefield> names;
};
// Imports the area's description list: 0 when the area is not to be
// appended to FAREAS.DAT.
int16_t importfiles(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                    Logfile& log);
// The same reading of the list in the pass asked for, with its result. A
// pass that writes nothing opens nothing for writing: the names importfiles
// would enter go to pass.names. A dry run counts them as importfiles counts
// them; the pass of the names alone looks at no listed file (no size, date
// or picture) and counts nothing.
int16_t importfiles(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                    Logfile& log, FilePass& pass);
// The archive description search's import of a folder: every file of the
// folder once, those the list describes with the list's description (in
// the list's order), then the others with their own (in the folder's). In
// the pass asked for, as importfiles reads a list.
int16_t importfolder(genconfigstruct* config, farearec& area, node& definition, FolderFiles& folder,
                     int64_t& files, int64_t& bytes, Logfile& log, FilePass& pass);

// --- Picture information --------------------------------------------------
void GetResInfo(const char* path, char** description);
