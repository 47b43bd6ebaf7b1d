/*
 * Starts other programs as child processes and turns their end into a batchrun. RunBatch makes two
 * passes through Run: the setup program first, then the launcher, which starts the program itself
 * and hands the peak memory back in a small text file. BatchAvailable stands apart and asks
 * through a shell; RunBatch does not call it, so the caller has to.
 */
#include "batchrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Makes one shell word of `text`. A quote cannot stand inside single quotes, so each one closes
// the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `arguments` in `folder` (when not empty) with `extra` added to the
// environment, stdout and stdin on /dev/null.
batchrun Run(std::vector<std::string> arguments, const std::string& folder, const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string entry = *variable;
        // Drives come only from the run's own map.
        if (entry.rfind("PELMO_DRIVE_", 0) == 0 || entry.rfind("PELMO_DOSBOX_CONF=", 0) == 0) continue;
        environment.push_back(entry);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of `arguments` and `environment`, so neither vector may
    // change from here until the spawn.
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    batchrun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a path. When the spawn fails, `run`
    // keeps its defaults: 0 seconds and status -1.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A child ended by a signal has its time recorded but keeps status -1.
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace

bool BatchAvailable(const std::string& program, std::string& why) {
    std::FILE* help = popen((Quoted(program) + " '/?' 2>/dev/null").c_str(), "r");
    if (help == nullptr) {
        why = "cannot run " + program;
        return false;
    }
    bool listed = false;
    char line[256];
    // Reads on to the end after a match, so the program can write its whole help without meeting a
    // closed pipe.
    while (std::fgets(line, sizeof line, help) != nullptr)
        if (std::strstr(line, "/B") != nullptr) listed = true;
    pclose(help);
    if (!listed) why = "pelmo /? does not list /B";
    return listed;
}

batchrun RunBatch(const batchtools& tools, const std::string& cd, const std::string& out, int definition) {
    batchrun prepared = Run({tools.setup, cd, out}, "", {});
    // A failed setup comes back as the result, with the setup's own time and status, and the batch
    // is not started.
    if (prepared.status != 0) return prepared;
    std::string peakfile = out + ".peak";
    batchrun run = Run({tools.launcher, peakfile, tools.program, "/B", "E:", std::to_string(definition)}, out,
                       {"PELMO_DRIVE_C=" + out, "PELMO_DRIVE_E=" + cd});
    run.maxrsskb = 0;
    if (std::FILE* peak = std::fopen(peakfile.c_str(), "r")) {
        // A peak file that is absent or does not match leaves the peak at 0; the time and status
        // still count.
        if (std::fscanf(peak, "maxrss_kb %ld", &run.maxrsskb) != 1) run.maxrsskb = 0;
        std::fclose(peak);
    }
    return run;
}
