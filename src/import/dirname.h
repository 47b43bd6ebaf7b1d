// Format 3: DIRNAME.TXT and DIRPATH.TXT in the CD's root, matched line by
// line.
#pragma once

#include "core/records.h"
#include "import/importmode.h"
#include "import/logfunc.h"

void dirname(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass);
void GetDirNameAreaInfo(char* nameline, const char* pathline, char drive, farearec& area, genconfigstruct* config,
                        Logfile& log);
