// pelmo /R TARGET [/Y]: takes the areas of one CD out of the file base.
#pragma once

#include <cstdio>

// `arguments` are those after /R. TARGET is a CD label (any case) or a
// download path prefix (F:\ is the whole drive, E:\GAMES\ that folder and
// below); only areas that PELMO made can match. Lists them, asks on the
// terminal unless /Y is given, then writes FAREAS.DAT anew (the old one
// kept as FAREAS.BAK), deletes the areas' .FA and .FAD files where no
// remaining area uses the same base name, and runs the indexer as an
// import does. Returns the exit status.
int RemoveAreas(int count, char** arguments, std::FILE* out, std::FILE* err);
