// pelmo /B DRIVE FORMAT [/A] [/N]: one CD imported with no screen at all,
// for scripts and cron, through the same import engine as /I.
#pragma once

#include <cstdio>

// `arguments` are those after /B. Plain lines go to `out`, problems to
// `err`; nothing is read from standard input. Returns the exit status.
int BatchProgram(int count, char** arguments, std::FILE* out, std::FILE* err);
