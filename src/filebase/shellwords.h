// /W: the words a shell offers when it completes a command line, one per
// line, for the completion script to read: the drive letters of the drive
// map, the CD format names of CDDEFS.CFG in the current folder, and the
// CD labels and download paths /R takes. It only reads: it takes no lock,
// so a TAB never waits for an import, and it writes nothing.
#pragma once

#include <cstdio>

// Arguments after /W: DRIVES, FORMATS or TARGETS (any case). Returns the
// exit status; unreadable or missing files give no words, not an error.
int PrintShellWords(int count, char** arguments, std::FILE* out, std::FILE* err);
