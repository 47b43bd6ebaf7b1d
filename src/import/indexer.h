// Telegard's indexer, run after an interactive import so that the new file
// areas are indexed at once.
#pragma once

#include "core/records.h"

// Runs INDEX.EXE (INDEX2.EXE under OS/2) from the folder of CONFIG.TG:
// first "LIMITS" when FAREAS.DAT holds more areas than the index allows,
// then "BUILD FILES". The current drive and folder are the same afterwards.
void IndexBuild(genconfigstruct* config);
