// Format 5: the archive description search. Like the recursive search it
// walks the whole CD, but every folder that holds files becomes an area
// (the root too, as ROOT), and every file of it is entered: described by
// the folder's description list where the list describes it, otherwise by
// the FILE_ID.DIZ (or DESC.SDI) inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"

void archives(char drive, genconfigstruct* config, node*& definition, Logfile& log);

// The files of one folder's area: the import of AreaFlow::finish, the
// dry pass that names and counts them (as listfiles does for a list), and
// the pass that only names them (as listfilenames does).
int16_t importarchives(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                       Logfile& log);
int16_t listarchives(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names,
                     int64_t& files, int64_t& bytes, Logfile& log);
int16_t namearchives(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names);

// Whether the folder holds a plain file other than the definition's
// description file.
bool HoldsFiles(const char* folder, const node& definition);
