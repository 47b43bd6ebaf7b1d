// The command line: which switch was given, and the syntax help.
#pragma once

#include <cstdint>

// Command codes of ParseCommandLine.
enum : int16_t {
    commandunknown = 0,
    commandhelp = 1,
    commandconfig = 2,
    commandimport = 3,
    commandbatch = 4,
    commandlist = 5,
    commandverify = 6,
    commandremove = 7,
    commandwords = 8,
    commandversion = 9,   // --version
    commandbadword = 10,  // a --word that is neither --help nor --version
    commandindexer = 11,  // /X: Telegard's indexer alone
};

// The process's argument vector, saved by main for ParseCommandLine and
// for the switches that take arguments of their own.
void SaveArguments(int argc, char** argv);
int SavedArgumentCount();
char** SavedArguments();
// The command code of the first argument (upper-cased in place, a leading
// "-" standing for "/").
int16_t ParseCommandLine();
// The syntax help and the exit statuses under the banner; the hardware
// cursor is left on the row below them.
void DisplayCommandLine();
