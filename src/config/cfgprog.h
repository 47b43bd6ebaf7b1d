// The configuration program, started with /C: the main menu, the general
// settings, the log options, the file area defaults and the editor of the
// CD format definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "ui/menusys.h"

// Runs the whole configuration program and saves both files when its main
// menu is left. Returns what SaveConfig returned: the names of the files
// that could not be written, for main to report once the screen is gone.
std::vector<std::string> ConfigProgram();
void ConfigBackground();
// The about box, until a key is pressed.
void Information();

void GeneralConfig(genconfigstruct* config);
void LogOption(genconfigstruct* config);
void FileSetup(genconfigstruct* config);

// The CD format definitions editor, until Esc or until the list is empty.
void CDDefChooser(node** list);
void PrintCDDefStatusLine();
void PrintView(int64_t view, int64_t count);
// The field menu on one definition.
void CDDefs(node** current, menustruct* menu);
// Asks for a text and makes the first definition whose name holds it
// current; its position becomes the view number.
void SearchCDDefs(node** list, node** current, int64_t* view);
// Picks a definition by name from a list of the first `count` names.
void BrowseCDDefs(node** list, node** current, int64_t count, int64_t* view);

// Writes PELMO.CFG, then CDDEFS.CFG (removed when the list is empty).
// Returns the names of the files that could not be written, so that the
// sysop is told; empty when both were saved.
std::vector<std::string> SaveConfig(genconfigstruct* config, node** head);
