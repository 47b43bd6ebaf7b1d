// Format 5: the archive description search. Like the recursive search it
// walks the whole CD, but every folder that holds files becomes an area
// (the root too, as ROOT), and every file of it is entered: described by
// the folder's description list where the list describes it, otherwise by
// the FILE_ID.DIZ (or DESC.SDI) inside it.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "import/importmode.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"

void archives(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass);

// The files of one folder's area, in the pass asked for, as importfiles
// takes a list's (AreaFlow::finish).
int16_t importarchives(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                       Logfile& log, FilePass& pass);

// Whether the folder holds a plain file other than the definition's
// description file.
bool HoldsFiles(const char* folder, const node& definition);
