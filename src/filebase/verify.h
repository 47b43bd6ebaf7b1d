// pelmo /V: checks the whole file base and names every problem found.
#pragma once

#include <cstdio>

// One line per problem on out ("area N BASE: error: ..." or "...:
// warning: ..."), then a summary line. Exit status 7 when an error was
// found, 0 when the file base is sound (warnings allowed). Changes no file.
int VerifyAreas(std::FILE* out, std::FILE* err);
// `arguments` are those after /V: with /F it then deletes the .FA and .FAD
// pairs that no area names (orphanmend), under the exclusive lock and only
// when FAREAS.DAT itself is sound, asking first unless /Y is given (status
// 2 without a terminal, 5 when a file could not be deleted); status 4 for
// anything else.
int VerifyOrMend(int count, char** arguments, std::FILE* out, std::FILE* err);
