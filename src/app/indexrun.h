// pelmo /X: Telegard's indexer alone, the way an import runs it (inside
// DOSBox, or PELMO_INDEXER), whatever the Run INDEX.EXE setting says: for
// a run whose indexer failed, without importing again.
#pragma once

#include <cstdio>

// Problems go to `err` and to the log; returns the exit status.
int IndexerProgram(std::FILE* err);
