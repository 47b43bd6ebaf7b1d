/*
 * Starts a program with posix_spawn and blocks until it ends. process_run turns the name into a
 * host path, checks it, gives up the terminal and then goes through Spawn and WaitFor. Spawn reads
 * the flag of process_discard_output at each start, so it must be set before the run it is meant
 * for. indexer_standin starts nothing; it resolves an environment variable to a path.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dosfs.h"
#include "platform/terminal.h"

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Walks PATH from left to right and returns the first hit. An empty entry means the current
// directory: with "/a::/b" and the name x it tries /a/x, ./x and /b/x. An unset PATH counts as one
// empty entry, so ./x alone is tried.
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
bool Spawn(pid_t* child, const std::string& path, char* const* argv) {
    if (!discardoutput) return ::posix_spawn(child, path.c_str(), nullptr, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    bool started = ::posix_spawn(child, path.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// A signal handled during the wait makes waitpid fail with EINTR; waiting again keeps the child
// from being left unreaped.
int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

bool process_run(const char* program, const std::vector<std::string>& arguments) {
    std::string path = dos_host_path(program);
    if (!IsExecutableFile(path) || arguments.empty()) return false;

    std::vector<char*> argv;
    // The pointers borrow the strings of arguments, which outlive the spawn.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // PELMO starts another program only as its last act, on the screen it
    // has just cleared: the terminal is given back for good, so that the
    // program's own output shows as it would on the DOS console.
    if (terminal_active()) terminal_shutdown();
    pid_t child = 0;
    bool started = Spawn(&child, path, argv.data());
    if (started) WaitFor(child);
    return started;
}

void process_discard_output(bool discard) { discardoutput = discard; }

std::string indexer_standin() {
    const char* value = std::getenv("PELMO_INDEXER");
    if (value == nullptr || *value == '\0') return "";
    std::string_view name = value;
    if (name.find('/') == std::string_view::npos) return FindInPath(name);
    return IsExecutableFile(value) ? std::string(value) : "";
}
