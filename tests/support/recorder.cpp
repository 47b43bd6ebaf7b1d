/*
 * Turns the test program into a recorder when an environment variable names a file, and offers
 * tests the functions to set that variable, clear it and read the lines back. The variable passes
 * to child processes, so it should be set just around the runs to be recorded.
 */
#include "support/recorder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr char recordvariable[] = "PELMO_TEST_RECORD";

// Runs before main: as a stand-in, the test program records and ends here.
const bool recorded = [] {
    const char* file = std::getenv(recordvariable);
    if (file == nullptr) return false;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string arguments(std::istreambuf_iterator<char>(cmdline), {});
    // Each argument ends in a NUL; dropping the last one avoids a trailing space, so
    // "prog\0A\0B\0" becomes "prog A B".
    if (!arguments.empty() && arguments.back() == '\0') arguments.pop_back();
    for (char& c : arguments)
        if (c == '\0') c = ' ';
    // The temporary stream is flushed and closed at the end of this statement, which matters
    // because _exit runs no destructors.
    std::ofstream(file, std::ios::app) << arguments << '|' << std::filesystem::current_path().string() << '\n';
    _exit(0);
}();

}  // namespace

std::string RecorderProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void RecordInto(const std::string& file) { setenv(recordvariable, file.c_str(), 1); }

void StopRecording() { unsetenv(recordvariable); }

std::vector<std::string> RecordedRuns(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
