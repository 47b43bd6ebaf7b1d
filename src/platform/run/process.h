// The run room (platform/run): starting other programs, here and inside
// DOSBox (dosboxrun). It uses the DOS room for paths and the terminal room
// to give the terminal to a program it starts; the rooms above use both
// headers.
//
// Starting another program and waiting for it, as DOS's spawn with P_WAIT
// does. Which program to start, and where its name comes from (a setting,
// the environment), is the caller's business: nothing here knows one.
#pragma once

#include <string>
#include <utility>
#include <vector>

// How a started program ended.
struct process_outcome {
    bool started = false;
    int status = 0;         // its exit status, when it ended by itself
    int signal = 0;         // the signal that ended it, 0 when none did
    bool timedout = false;  // stopped at its time limit
    std::string unstarted;  // why it was not started: "not found", "not executable", the system's reason
    explicit operator bool() const { return started; }
    bool succeeded() const { return started && !timedout && signal == 0 && status == 0; }
};

// Runs `program` directly (no shell) with `arguments` as its whole argument
// vector, the first being the name the program is told it has, in the
// current directory, and waits for it to end. `program` is a DOS path
// ("C:\TG\INDEX.EXE", found case-insensitively) or a host path; a name
// without a folder is looked for in the current directory, as DOS does.
// The terminal is given back to the shell first and stays so: this is
// meant for a program started as PELMO's last act. Not started when there
// is no such file or it is not executable.
process_outcome process_run(const char* program, const std::vector<std::string>& arguments);

// Runs the host program `program` with `arguments` (argv[0] first) in its
// own process group, reading nothing and with its output thrown away,
// with each of `defaults` put into its environment unless the environment
// has that variable already; after `seconds` it is stopped, with every
// process it started.
process_outcome process_run_bounded(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::pair<std::string, std::string>>& defaults, int seconds);

// The host path of a program: a path (relative to the current folder) or a
// name looked up in PATH; "" when it names nothing that can be run.
std::string find_program(const std::string& name);

// How a program ended, for the log: "ended with status 3", "was ended by
// signal 9 (Killed)", "could not be started", "was stopped after 300
// seconds".
std::string outcome_text(const process_outcome& outcome, int seconds = 0);

// While set, programs started read nothing from PELMO's standard input
// and write nothing to its standard output or error (they get the null
// device): for runs whose output is read by a script.
void process_discard_output(bool discard);
