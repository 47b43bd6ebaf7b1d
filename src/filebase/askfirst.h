// The question a file-base switch asks before it deletes anything, unless
// /Y answered it already.
#pragma once

#include <cstdio>
#include <string>

// -1 to go on; else the exit status: done when the answer is no (with
// `declined` on `out`), no terminal when there is none to ask on (with
// `noterminal` on `err`).
int AskFirst(bool yes, const std::string& question, const char* declined, const char* noterminal, std::FILE* out,
             std::FILE* err);
