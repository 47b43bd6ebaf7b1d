// pelmo /V: checks the whole file base and names every problem found.
#pragma once

#include <cstdio>

// One line per problem on out ("area N BASE: error: ..." or "...:
// warning: ..."), then a summary line. Exit status 7 when an error was
// found, 0 when the file base is sound (warnings allowed). Changes no file.
int VerifyAreas(std::FILE* out, std::FILE* err);
