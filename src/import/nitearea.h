// Format 2: the Night Owl layout, one text file per area in \TEXT\.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "import/importmode.h"
#include "import/logfunc.h"

void NightOwlArea(char drive, genconfigstruct* config, node*& definition, Logfile& log, ImportPass pass);
void CreateFileName(const char* textdirectory, char* result, int64_t index);
// Reads the area's text file into name, dlpath and filename. An area whose
// directory cannot be taken from it keeps an empty dlpath and is dropped.
void GetAreaInfo(const char* file, char drive, farearec& area, Logfile& log);
