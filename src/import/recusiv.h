// Format 4: a recursive search for description files.
#pragma once

#include "core/records.h"
#include "import/areaflow.h"
#include "import/logfunc.h"

void recursive(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass);
// Appends every directory below `directory` (ending in "\") to the list,
// depth first, a directory before those inside it. Links to directories
// are not followed, and directories whose path would not fit an element
// are passed over.
void recsrch(const char* directory, snode** list);
// The area flow over the list.
void impt(char drive, genconfigstruct* config, node*& definition, Logfile& log, AreaTotals& totals, snode* list,
          ImportPass pass);
// The same with the choice of folders and the import of their files left
// to the caller: every folder of the list that `isarea` takes becomes an
// area named after it, its files read by `read`.
using areatest = bool (*)(const char* folder, const node& definition);
void ImportFolders(char drive, genconfigstruct* config, node& definition, Logfile& log, AreaTotals& totals, snode* list,
                   areatest isarea, AreaFlow::filereader read, ImportPass pass);
void GetRecursiveInfo(const char* path, farearec& area, genconfigstruct* config, Logfile& log);
