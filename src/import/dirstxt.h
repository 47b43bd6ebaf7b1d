// Formats 0 and 1: one area per line of an area list, the directory, then
// the separator ("," or " "), then the description.
#pragma once

#include "core/records.h"
#include "import/importmode.h"
#include "import/logfunc.h"

void dirstxt(char drive, genconfigstruct* config, char separator, node*& definition, Logfile& log, ImportPass pass);
// utf8: the list is UTF-8, its descriptions are brought to CP437.
void GetDirsTxtAreaInfo(char* line, char drive, char separator, farearec& area, genconfigstruct* config, Logfile& log,
                        bool utf8 = false);
