/*
 * Runs a batch file in DOSBox-X and gathers the marked lines it prints. RunInDosboxX writes a
 * configuration and T.BAT into a scratch folder, starts the command through a pipe, filters its
 * output line by line and removes the folder. The results come over standard output here, so the
 * batch lines must print the mark themselves.
 */
#include "support/dosboxxrun.h"

#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A non-empty environment setting wins; otherwise node_modules is looked for beside the command.
fs::path ModulesFolder() {
    const char* setting = std::getenv("PELMO_EMULATORS_MODULES");
    if (setting != nullptr && *setting != '\0') return setting;
    return fs::path(PELMO_DOSBOXX).parent_path() / "node_modules";
}

// Within single quotes the shell takes everything literally but the quote itself, which has to
// close, be escaped and open again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string DosboxXCommand() { return PELMO_DOSBOXX; }

bool DosboxXInstalled() {
    return std::system("command -v node >/dev/null 2>&1") == 0 &&
           fs::exists(ModulesFolder() / "emulators" / "package.json");
}

std::vector<std::string> RunInDosboxX(const std::string& cdfolder, const std::string& mountoptions,
                                      const std::vector<std::string>& batch, const std::string& mark) {
    fs::path root = fs::temp_directory_path() / ("pelmo-dosboxx-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c");
    std::ofstream(root / "x.conf") << "[sdl]\noutput=surface\n[cpu]\ncycles=max\n[autoexec]\n";
    {
        // In a batch file, so that names in code page 437 reach DOS byte
        // for byte.
        std::ofstream script(root / "c" / "T.BAT", std::ios::binary);
        script << "@ECHO OFF\r\n";
        for (const std::string& line : batch) script << line << "\r\n";
    }
    // `mountoptions` follows the quoted folder directly, so it needs its own leading space, as in
    // " -t cdrom".
    std::string command = Quoted(DosboxXCommand()) + " -conf " + Quoted((root / "x.conf").string()) +
                          " -noautoexec -c " + Quoted("MOUNT C \"" + (root / "c").string() + "\"") + " -c " +
                          Quoted("MOUNT E \"" + cdfolder + "\"" + mountoptions) + " -c " + Quoted("CALL C:\\T.BAT") +
                          " -c EXIT 2>/dev/null";
    std::vector<std::string> lines;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c != '\n') {
                if (c != '\r') line += static_cast<char>(c);
                continue;
            }
            // Searching backwards from position 0 can match only at the start of the line. An
            // empty mark matches every line.
            if (line.rfind(mark, 0) == 0) lines.push_back(line);
            line.clear();
        }
        ::pclose(out);
    }
    fs::remove_all(root);
    return lines;
}
