// The test program doubles as a stand-in for the programs that PELMO
// starts: started with PELMO_TEST_RECORD naming a file, it appends one line
// to that file, its argument vector (argv[0] included) joined by spaces, a
// "|" and its working folder, and ends before any test runs.
#pragma once

#include <string>
#include <vector>

// The path of the running test program.
std::string RecorderProgram();
// Sets PELMO_TEST_RECORD to `file` for the programs started from now on.
void RecordInto(const std::string& file);
void StopRecording();
// The lines recorded in `file`, [] when there is none.
std::vector<std::string> RecordedRuns(const std::string& file);
