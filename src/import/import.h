// One import run over a CD, and the /I front end around it.
#pragma once

#include "core/records.h"
#include "import/logfunc.h"

// Imports the CD in `drive` (A to Z) by the format of `definition`.
void Import(node*& definition, char drive, genconfigstruct* config, Logfile& log);
void PrintStatusWindow();

void ImportProgram();
