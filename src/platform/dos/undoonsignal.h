// Files a run is in the middle of writing, put back when an ending signal
// (SIGTERM, SIGHUP, SIGINT) ends it there: each one the run created is
// removed, each one that was there before is cut back to its length then.
// The signal then takes its course as before (the terminal is given back,
// the process ends by it). Paths are DOS paths.
#pragma once

// Until undo_on_signal_clear, a signal puts `path` back: removes it when
// `created`, else cuts it to `keep` bytes. Holds a few files at a time (an
// area's .FA and .FAD); false when it could not take this one.
bool undo_on_signal(const char* path, long keep, bool created);
// The files are whole and named: a signal leaves them as they are.
void undo_on_signal_clear();
// Puts the files back now, as a signal would, and forgets them.
void undo_on_signal_now();
