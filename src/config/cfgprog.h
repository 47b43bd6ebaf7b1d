// The configuration program, started with /C.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

void ConfigProgram();

// Writes PELMO.CFG, then CDDEFS.CFG (removed when the list is empty).
// Returns the names of the files that could not be written, so that the
// sysop is told; empty when both were saved.
std::vector<std::string> SaveConfig(genconfigstruct* config, node** head);
