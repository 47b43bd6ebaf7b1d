// PELMO: a CD importer for the Telegard BBS system.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/cfgprog.h"
#include "core/exitstatus.h"
#include "core/init.h"
#include "filebase/arealist.h"
#include "filebase/remove.h"
#include "filebase/verify.h"
#include "import/import.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    SaveArguments(argc, argv);
    int16_t code = ParseCommandLine();
    // The file-base switches print plain lines and draw no screen.
    if (code == commandlist) return ListAreas(stdout, stderr);
    if (code == commandverify) return VerifyAreas(stdout, stderr);
    if (code == commandremove) return RemoveAreas(argc - 2, argv + 2, stdout, stderr);
    bool frontend = code == commandconfig || code == commandimport;
    // The two front ends are full-screen dialogues: without a terminal they
    // could only hang or draw garbage, so they refuse at once.
    if (frontend && !terminal_start()) {
        std::fprintf(stderr, "pelmo: %s needs a terminal; run it in an interactive terminal of at least 80x25\n",
                     code == commandconfig ? "/C" : "/I");
        return exitnoterminal;
    }
    DisplayInfo();
    std::vector<std::string> unsaved;
    if (code == commandconfig)
        unsaved = ConfigProgram();
    else if (code == commandimport)
        ImportProgram();
    else
        DisplayCommandLine();
    terminal_shutdown();
    // Settings that did not reach the disk are not lost without a word.
    for (const std::string& file : unsaved) std::fprintf(stderr, "pelmo: could not save %s\n", file.c_str());
    std::exit(unsaved.empty() ? exitdone : exitunsaved);
}
