/*
 * Starts host programs with posix_spawn and tells in a process_outcome how they ended. Both run
 * functions test the path with UnstartableBecause, build null-ended pointer arrays, spawn, and
 * have Describe split the wait status. process_run gives up the terminal and waits without limit;
 * process_run_bounded polls against a deadline and kills the child's process group when it passes.
 * The discard flag is shared state that Spawn reads at each start; the bounded run uses the null
 * device whatever the flag says.
 */
#include "platform/run/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/dos/dospath.h"
#include "platform/terminal/terminal.h"

extern char** environ;

namespace {

// Why a program at `path` cannot be started, "" when it can be.
std::string UnstartableBecause(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return "not found";
    // Tested before the execute permission, because a folder normally has that permission too and
    // would pass access.
    if (!S_ISREG(status.st_mode)) return "not a file";
    if (::access(path.c_str(), X_OK) != 0) return "not executable";
    return "";
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Takes the first match from left to right. An empty entry stands for the current directory, so
// "/a:" with the name x tries /a/x and then ./x; an unset PATH tries ./x alone.
std::string FindInPath(std::string_view name) {
    const char* search = std::getenv("PATH");
    std::string_view folders = search != nullptr ? search : "";
    while (true) {
        std::size_t end = folders.find(':');
        std::string_view folder = folders.substr(0, end);
        std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (end == std::string_view::npos) return "";
        folders.remove_prefix(end + 1);
    }
}

bool discardoutput = false;

// The child's three standard streams on the null device.
void OnNullDevice(posix_spawn_file_actions_t* files) {
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(files, descriptor, "/dev/null",
                                         descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
}

// PELMO ignores SIGPIPE so that a closed pipe does not end an import; a
// program it starts gets the signal back as every program expects it.
void DefaultSigpipe(posix_spawnattr_t* attributes) {
    // Has effect only with POSIX_SPAWN_SETSIGDEF among the flags, as both callers set it; without
    // that an ignored signal stays ignored in the new program.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(attributes, &signals);
}

// 0 when started, else the system's error number.
int Spawn(pid_t* child, const std::string& path, char* const* argv) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    DefaultSigpipe(&attributes);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (discardoutput) OnNullDevice(&files);
    int failed = ::posix_spawn(child, path.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return failed;
}

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// A child that has ended did so either by exiting or by a signal, so one field is filled and the
// other keeps its 0. An exit with 3 gives status 3 and signal 0; a SIGKILL gives status 0 and
// signal 9, so status alone does not tell success.
void Describe(int status, process_outcome& outcome) {
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// Polled, since a child's end cannot be waited for with a time limit
// otherwise; a tenth of a second is nothing against a DOS program's run.
bool WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline, int& status) {
    while (true) {
        pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return true;
        if (ended < 0 && errno != EINTR) return true;
        // The deadline is looked at after waitpid, so even a limit of 0 seconds checks the child
        // once. The sleep can carry the wait about a tenth of a second past the deadline.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Builds a copy for the child, so PELMO's own environment stays unchanged. A variable set to an
// empty string counts as present, since getenv returns null only for an unset one.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& defaults) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const auto& [name, value] : defaults)
        if (std::getenv(name.c_str()) == nullptr) environment.push_back(name + "=" + value);
    return environment;
}

// The result borrows from strings, which must stay alive and unchanged until the spawn is done;
// the closing null marks the end of the array.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

process_outcome process_run(const char* program, const std::vector<std::string>& arguments) {
    process_outcome outcome;
    std::string path = dos_host_path(program);
    outcome.unstarted = UnstartableBecause(path);
    // An empty argument list, which would leave no argv[0], returns with started false and no
    // reason in unstarted.
    if (!outcome.unstarted.empty() || arguments.empty()) return outcome;

    std::vector<char*> argv = Pointers(arguments);

    // PELMO starts another program only as its last act, on the screen it
    // has just cleared: the terminal is given back for good, so that the
    // program's own output shows as it would on the DOS console.
    if (terminal_active()) terminal_shutdown();
    pid_t child = 0;
    int failed = Spawn(&child, path, argv.data());
    outcome.started = failed == 0;
    if (!outcome.started) outcome.unstarted = std::strerror(failed);
    if (outcome.started) Describe(WaitFor(child), outcome);
    return outcome;
}

process_outcome process_run_bounded(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::vector<std::pair<std::string, std::string>>& defaults, int seconds) {
    process_outcome outcome;
    outcome.unstarted = UnstartableBecause(program);
    if (!outcome.unstarted.empty() || arguments.empty()) return outcome;
    std::vector<std::string> environment = EnvironmentWith(defaults);
    std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    OnNullDevice(&files);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group numbered by the child's own pid. The kill of -child below relies
    // on this to reach the processes the child started, and PELMO's own group stays out of it.
    posix_spawnattr_setpgroup(&attributes, 0);
    DefaultSigpipe(&attributes);
    pid_t child = 0;
    outcome.started = ::posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (!outcome.started) return outcome;

    int status = 0;
    if (!WaitUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), status)) {
        outcome.timedout = true;
        ::kill(-child, SIGKILL);
        // The killed child must still be reaped, or it would stay as a zombie.
        status = WaitFor(child);
    }
    if (!outcome.timedout) Describe(status, outcome);
    return outcome;
}

std::string find_program(const std::string& name) {
    if (name.empty()) return "";
    std::string found = name.find('/') == std::string::npos ? FindInPath(name) : name;
    if (!IsExecutableFile(found)) return "";
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(found, failed);
    // Only the text of the path is tidied: from /home/u, "./bin/../x" becomes /home/u/x, with no
    // symbolic links resolved.
    return failed ? "" : absolute.lexically_normal().string();
}

std::string outcome_text(const process_outcome& outcome, int seconds) {
    // The order matters: a run that timed out has signal 0 and status 0, and would otherwise be
    // told as "ended with status 0".
    if (!outcome.started) return "could not be started" + (outcome.unstarted.empty() ? "" : ": " + outcome.unstarted);
    if (outcome.timedout) return "was stopped after " + std::to_string(seconds) + " seconds";
    if (outcome.signal != 0)
        return "was ended by signal " + std::to_string(outcome.signal) + " (" + strsignal(outcome.signal) + ")";
    return "ended with status " + std::to_string(outcome.status);
}

void process_discard_output(bool discard) { discardoutput = discard; }
