// The file list import: an area's description list (the definition's
// descfile in its dlpath) read into the area's .FA and .FAD, every file it
// names entered with its size and date from the CD and its description
// from the list's lines; for the archive description search, every file
// of the area's folder as well.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "import/fbrecord.h"
#include "import/filedesc.h"
#include "import/importmode.h"
#include "import/logfunc.h"

// One pass over an area's files: what it does, and the names of the files
// it enters, in its order, when it writes nothing (a pass that writes
// leaves them empty: the area's .FA holds them).
struct FilePass {
    explicit FilePass(ImportPass how = ImportPass::write) : kind(how) {}
    ImportPass kind;
    std::vector<fbnamefield> names;
};

// Imports the area's description list: the .FA and .FAD are opened at the
// list's first line. 0 when the area is not to be appended to FAREAS.DAT:
// the list gave no line, or the area's files could not be opened or
// written (then what the area wrote is cut off again and its files leave
// the counters); otherwise its summary line is logged.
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
int16_t importfolder(genconfigstruct* config, farearec& area, node& definition, FolderFiles& folder, int64_t& files,
                     int64_t& bytes, Logfile& log, FilePass& pass);
