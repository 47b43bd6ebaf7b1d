#include "support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

std::string PelmoProgram() { return PELMO_BINARY; }

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ProgramResult RunPelmo(const std::vector<std::string>& arguments, const std::string& input) {
    // Several runs may go at once, from threads of this process.
    static std::atomic<int> runs{0};
    std::string tag = std::to_string(::getpid()) + "-" + std::to_string(runs++);
    fs::path out = fs::temp_directory_path() / ("pelmo-out-" + tag);
    fs::path err = fs::temp_directory_path() / ("pelmo-err-" + tag);
    int inputfd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::string> all = {PelmoProgram()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The input is opened here and shared, so that its offset afterwards
    // tells what the program read of it.
    posix_spawn_file_actions_adddup2(&actions, inputfd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ProgramResult result;
    if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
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
        std::string name = fs::relative(entry.path(), root).string();
        tree[name] = entry.is_directory() ? std::string("/") : ReadWhole(entry.path());
    }
    return tree;
}
