// Running the built pelmo program as a script would: its standard streams
// caught in files, its exit status, and snapshots of a folder tree to tell
// whether a run changed anything.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out, err;
    long inputread = -1;  // bytes of its standard input it consumed
};

// The pelmo program of this build.
std::string PelmoProgram();
// Runs pelmo with `arguments` (after the program name) in the current
// folder, standard input from `input`.
ProgramResult RunPelmo(const std::vector<std::string>& arguments, const std::string& input = "/dev/null");

// Starts pelmo with `arguments` (standard input and output /dev/null, its
// errors on the caller's) so that its reads of the regular file `slowfile`
// come from the named pipe `feed` (tests/slowread): the program waits in
// the first such read until the caller opens the pipe for writing, and
// then for every byte written. Its process id, or -1.
pid_t StartPelmoReadingSlowly(const std::vector<std::string>& arguments, const std::filesystem::path& slowfile,
                              const std::filesystem::path& feed);

// Every file and folder below `root` with its bytes (folders as "/").
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot SnapshotTree(const std::filesystem::path& root);

std::string ReadWhole(const std::filesystem::path& file);
