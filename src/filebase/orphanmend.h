// pelmo /V /F: deletes the .FA and .FAD pairs that no area names, and only
// those that can be nothing else: the base name is a plain DOS name that
// no area of FAREAS.DAT or FAREAS.BAK uses (compared as DOS compares
// names), both files are there, and the .FA is empty or holds only records
// of PELMO.CFG's uploader, as PELMO writes them.
#pragma once

#include <cstdio>

#include "filebase/fbsetup.h"

// Lists each pair it deletes. Asks on the terminal unless `yes`; without a
// terminal and without `yes` deletes nothing and returns status 2. The
// caller holds the exclusive lock and has found FAREAS.DAT itself sound.
// Returns -1 when done, else the exit status (5 when a file could not be
// deleted).
int DeleteOrphanPairs(const FileBaseSetup& setup, const FareasImage& image, bool yes, std::FILE* out, std::FILE* err);
