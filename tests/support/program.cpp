/*
 * Starts the pelmo program with posix_spawn and observes it from outside. RunPelmo waits for the
 * end and returns status, output and the input consumed; StartPelmoReadingSlowly returns at once
 * with the process id, and the caller has to wait for that child. Both redirect streams through
 * file actions and start the program by way of Spawn. SnapshotTree reads a folder tree into a map,
 * so that two states can be compared.
 */
#include "support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

extern char** environ;

namespace fs = std::filesystem;

std::string PelmoProgram() { return PELMO_BINARY; }

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// pelmo started with `arguments` and `environment`: its process id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions,
            char* const* environment) {
    std::vector<std::string> all = {PelmoProgram()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `all`, which must therefore be complete before the
    // first is taken and live until the spawn. The list ends with a null pointer, as exec
    // requires.
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns an error number, 0 for success, and takes the path as it is, without
    // searching PATH.
    return ::posix_spawn(&child, argv[0], actions, nullptr, argv.data(), environment) == 0 ? child : -1;
}

}  // namespace

ProgramResult RunPelmo(const std::vector<std::string>& arguments, const std::string& input) {
    // Several runs may go at once, from threads of this process.
    static std::atomic<int> runs{0};
    // The process id separates test processes and the counter separates runs within one, so no two
    // runs write to the same files.
    std::string tag = std::to_string(::getpid()) + "-" + std::to_string(runs++);
    fs::path out = fs::temp_directory_path() / ("pelmo-out-" + tag);
    fs::path err = fs::temp_directory_path() / ("pelmo-err-" + tag);
    // Close-on-exec keeps this descriptor out of the children, those of other threads' runs
    // included. The copy made as descriptor 0 doesn't carry the flag and stays open in the
    // program.
    int inputfd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The input is opened here and shared, so that its offset afterwards
    // tells what the program read of it.
    posix_spawn_file_actions_adddup2(&actions, inputfd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = Spawn(arguments, &actions, environ);
    ProgramResult result;
    if (child > 0) {
        int status = 0;
        // A signal caught by the test process can interrupt the wait, which then starts over.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        // A program ended by a signal has no exit status, so the result keeps its -1.
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Counts bytes fetched, not bytes used: a program that reads a 30-byte file into a buffer and
    // uses only its first line gives 30. Input that cannot seek, such as a pipe, gives -1.
    result.inputread = ::lseek(inputfd, 0, SEEK_CUR);
    ::close(inputfd);
    result.out = ReadWhole(out);
    result.err = ReadWhole(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

TreeSnapshot SnapshotTree(const fs::path& root) {
    TreeSnapshot tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Names relative to the root let snapshots of two copies in different places compare
        // equal.
        std::string name = fs::relative(entry.path(), root).string();
        tree[name] = entry.is_directory() ? std::string("/") : ReadWhole(entry.path());
    }
    return tree;
}

pid_t StartPelmoReadingSlowly(const std::vector<std::string>& arguments, const fs::path& slowfile,
                              const fs::path& feed) {
    std::vector<std::string> variables;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The inherited ASAN_OPTIONS is left out because it is added again below with one more option:
    // a=1 becomes a=1:verify_asan_link_order=0. Two entries of one name would leave it open which
    // one counts.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string_view(*variable).rfind("ASAN_OPTIONS=", 0) != 0) variables.emplace_back(*variable);
    variables.push_back(std::string("LD_PRELOAD=") + PELMO_SLOWREAD);
    variables.push_back("PELMO_SLOW_FILE=" + slowfile.string());
    variables.push_back("PELMO_SLOW_FEED=" + feed.string());
    // AddressSanitizer wants its library first; the preloaded one comes
    // before it, and only wraps two calls.
    variables.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                        "verify_asan_link_order=0");
    // Pointers are taken only after the last variable is added, as growing the vector can move the
    // strings.
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = Spawn(arguments, &actions, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return child;
}
