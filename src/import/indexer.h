// Telegard's indexer, run after an interactive import so that the new file
// areas are indexed at once.
#pragma once

#include <string>

#include "core/records.h"
#include "import/logfunc.h"

// How long DOSBox may take over INDEX.EXE before it is taken for hung.
inline constexpr int indexerseconds = 300;

// Runs INDEX.EXE (INDEX2.EXE under OS/2): first "LIMITS" when FAREAS.DAT
// holds more areas than the index allows, then "BUILD FILES". With
// PELMO_INDEXER set, that program alone is started; else, when a DOSBox
// configuration is known, INDEX.EXE runs inside DOSBox over PELMO's drive
// map; else the INDEX.EXE beside CONFIG.TG is started here. The current
// drive and folder are the same afterwards; what went wrong is logged.
void IndexBuild(genconfigstruct* config, Logfile& log);

// Telegard's indexer is a DOS program that cannot run here by itself: the
// environment variable PELMO_INDEXER names the program started in its
// place (a path, or a name looked up in PATH), for example a script that
// hands INDEX.EXE to a DOS emulator. The absolute host path of that
// program, or "" when the variable is unset or empty or names nothing that
// can be run.
std::string indexer_standin();
