// Format 4: a recursive search for description files.
#pragma once

#include "core/records.h"
#include "import/logfunc.h"

void recursive(char drive, genconfigstruct* config, node*& definition, Logfile& log);
void recsrch(const char* directory, snode** list);
void GetRecursiveInfo(const char* path, farearec& area, genconfigstruct* config);
