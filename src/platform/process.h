// Starting another program and waiting for it, as DOS's spawn with P_WAIT
// does.
#pragma once

#include <string>
#include <vector>

// Runs `program` directly (no shell) with `arguments` as its whole argument
// vector, the first being the name the program is told it has, in the
// current directory, and waits for it to end. `program` is a DOS path
// ("C:\TG\INDEX.EXE", found case-insensitively) or a host path; a name
// without a folder is looked for in the current directory, as DOS does.
// The terminal is given back to the shell first and stays so: this is
// meant for a program started as PELMO's last act. False when it could not
// be started (no such file, not executable); its exit status is not looked
// at.
bool process_run(const char* program, const std::vector<std::string>& arguments);

// While set, programs started read nothing from PELMO's standard input
// and write nothing to its standard output or error (they get the null
// device): for runs whose output is read by a script.
void process_discard_output(bool discard);

// Telegard's indexer is a DOS program that cannot run here by itself: the
// environment variable PELMO_INDEXER names the program started in its
// place (a path, or a name looked up in PATH), for example a script that
// hands INDEX.EXE to a DOS emulator. The host path of that program, or ""
// when the variable is unset or empty or names nothing that can be run.
std::string indexer_standin();
