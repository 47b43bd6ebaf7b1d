// Start-up: the command line, the banner and the syntax help.
#pragma once

#include <cstdint>

inline constexpr char pelmoversion[] = "1.00";
inline constexpr char pelmoauthor[] = "the PELMO team";

// Command codes of ParseCommandLine.
enum : int16_t {
    commandunknown = 0,
    commandhelp = 1,
    commandconfig = 2,
    commandimport = 3,
    commandlist = 5,
    commandverify = 6,
    commandremove = 7,
};

// The process's argument vector, saved by main for ParseCommandLine.
void SaveArguments(int argc, char** argv);
int16_t ParseCommandLine();
void DisplayInfo();
void DisplayCommandLine();

#include "core/records.h"

// Fills config from PELMO.CFG (or the defaults) and appends the definitions
// of CDDEFS.CFG to the empty list head.
void LoadConfig(genconfigstruct* config, node** head);
// The defaults of a new CD format definition; the links are left alone.
void InitNewNode(node** item);
// Fills a cleared area record with the configured defaults.
void InitArea(genconfigstruct* config, farearec* area);
