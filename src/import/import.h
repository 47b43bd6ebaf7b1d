// One import run over a CD, and the /I front end around it.
#pragma once

#include <string>

#include "core/records.h"
#include "import/importmode.h"
#include "import/logfunc.h"

// Imports the CD in `drive` (A to Z) by the format of `definition`; `mode`
// says whether areas imported before are skipped and who hears of the
// areas, `pass` whether anything is written at all (a dry run writes
// nothing). The interactive import writes every area.
void Import(node*& definition, char drive, genconfigstruct* config, Logfile& log, const ImportMode& mode = {},
            ImportPass pass = ImportPass::write);
void PrintStatusWindow();
// The status line's text after an import: what the CD came to and, when
// there were errors, where to read them (`logpath`, null when no log keeps
// them); cut to the screen's width, a long path losing its middle.
std::string ImportResult(const CdOutcome& outcome, const char* logpath);

// The /I front end: pick a CD drive and a CD format definition, import as
// often as wanted, then Telegard's indexer may run. False when PELMO.CFG or
// CDDEFS.CFG is missing and nothing could be imported.
bool ImportProgram();
void ConfigImportBackground();
// Shows the selections in the selection window; a space is no drive, a null
// *format no definition.
void PrintConfig(char drive, node** format);
// The letter of the drive chosen, or a space after Esc or with no drives.
char SelectDrive();
// "D:" or "D: (Network)" for drive number `drive` (0 = A:).
std::string CreateDrvStr(int drive, int network);
// Points *format at the definition chosen; Esc leaves it as it was.
void SelectFormat(node** head, node** format);
