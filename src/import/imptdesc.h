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
// Imports the area's description list: 0 when the area is not to be
// appended to FAREAS.DAT.
int16_t importfiles(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                    Logfile& log);
// The same reading of the list with nothing opened for writing and nothing
// written: the names importfiles would enter, in its order, go to `names`
// and are counted as it would count them. The result is importfiles' own.
int16_t listfiles(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names,
                  int64_t& files, int64_t& bytes, Logfile& log);
// The names alone, as listfiles gives them, with its result: no listed
// file is looked at (no size, date or picture), nothing is counted or
// logged. Enough to tell whether an area was imported before.
int16_t listfilenames(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names);
// The archive description search's import of a folder: every file of the
// folder once, those the list describes with the list's description (in
// the list's order), then the others with their own (in the folder's).
// With `names`, a dry pass as listfiles makes, and with `namesonly` as
// well the pass of listfilenames.
int16_t importfolder(genconfigstruct* config, farearec& area, node& definition, FolderFiles& folder,
                     std::vector<fbnamefield>* names, int64_t& files, int64_t& bytes, Logfile& log,
                     bool namesonly = false);

// --- Picture information --------------------------------------------------
void GetResInfo(const char* path, char** description);
