// Start-up: the command line, the banner and the syntax help.
#pragma once

#include <cstdint>

inline constexpr char pelmoversion[] = "1.00";
inline constexpr char pelmoauthor[] = "the PELMO team";

// Command codes of ParseCommandLine.
enum : int16_t { commandunknown = 0, commandhelp = 1, commandconfig = 2, commandimport = 3 };

// The process's argument vector, saved by main for ParseCommandLine.
void SaveArguments(int argc, char** argv);
int16_t ParseCommandLine();
void DisplayInfo();
void DisplayCommandLine();
