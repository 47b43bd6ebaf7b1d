// PELMO: a CD importer for the Telegard BBS system.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/cmdline.h"
#include "app/indexrun.h"
#include "config/cfgprog.h"
#include "core/exitstatus.h"
#include "core/init.h"
#include "filebase/arealist.h"
#include "filebase/remove.h"
#include "filebase/shellwords.h"
#include "filebase/verify.h"
#include "import/import.h"
#include "platform/dos/dosboxconf.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminalexit.h"
#include "ui/banner.h"

namespace {

// The switches that show a screen end here, with the terminal given back.
int RunConfig() {
    std::vector<std::string> unsaved = ConfigProgram();
    // Settings that did not reach the disk are not lost without a word.
    std::string words;
    for (const std::string& file : unsaved) words += "pelmo: could not save " + file + "\n";
    terminal_exit(unsaved.empty() ? exitdone : exitunsaved, words);
}

int RunImport() {
    // Without its settings files nothing was imported: not a success.
    terminal_exit(ImportProgram() ? exitdone : exitbadarguments);
}

int RunHelp() {
    DisplayCommandLine();
    terminal_exit(exitdone);
}

int RunVersion() {
    std::printf("pelmo %s\n", pelmoversion);
    return exitdone;
}

int RunBadWord() {
    std::fprintf(stderr, "pelmo: unknown option %s; pelmo --help lists the switches\n", SavedArguments()[1]);
    return exitbadarguments;
}

int RunIndexer() { return IndexerProgram(stderr); }
int RunBatch() { return BatchProgram(SavedArgumentCount() - 2, SavedArguments() + 2, stdout, stderr); }
int RunList() { return ListAreas(stdout, stderr); }
int RunVerify() { return VerifyOrMend(SavedArgumentCount() - 2, SavedArguments() + 2, stdout, stderr); }
int RunRemove() { return RemoveAreas(SavedArgumentCount() - 2, SavedArguments() + 2, stdout, stderr); }
int RunWords() { return PrintShellWords(SavedArgumentCount() - 2, SavedArguments() + 2, stdout, stderr); }

// What each switch needs before it runs: a terminal for the full-screen
// dialogues, a usable current folder for every switch that reads its files
// there (PELMO.CFG and CDDEFS.CFG), and the banner for those that show a
// screen. The last row is the answer to a switch that is not in the table.
struct switchentry {
    int16_t code;
    const char* name;
    bool needsterminal;
    bool readsfolder;
    bool banner;
    int (*run)();
};
constexpr switchentry switchtable[] = {
    {commandconfig, "/C", true, true, true, RunConfig},
    {commandimport, "/I", true, true, true, RunImport},
    {commandbatch, "/B", false, true, false, RunBatch},
    {commandlist, "/L", false, true, false, RunList},
    {commandverify, "/V", false, true, false, RunVerify},
    {commandremove, "/R", false, true, false, RunRemove},
    {commandwords, "/W", false, true, false, RunWords},
    {commandindexer, "/X", false, true, false, RunIndexer},
    {commandhelp, "/?", false, false, true, RunHelp},
    {commandversion, "--version", false, false, false, RunVersion},
    {commandbadword, "--", false, false, false, RunBadWord},
    {commandunknown, "", false, false, true, RunHelp},
};

const switchentry& Lookup(int16_t code) {
    for (const switchentry& entry : switchtable)
        if (entry.code == code) return entry;
    return switchtable[sizeof switchtable / sizeof switchtable[0] - 1];
}

}  // namespace

int main(int argc, char** argv) {
    // Output that can no longer be written (a pipe into head that has
    // ended) must not stop an import half-way: the import, its log and the
    // indexer finish, and only the lines shown are lost.
    std::signal(SIGPIPE, SIG_IGN);
    SaveArguments(argc, argv);
    const switchentry& chosen = Lookup(ParseCommandLine());
    // Without its folder a switch would read and write its settings files
    // somewhere else, or nowhere: it stops before it draws anything.
    if (chosen.readsfolder && !dos_current_folder_usable()) {
        std::fprintf(stderr, "pelmo: the current folder cannot be used (it was deleted or cannot be read)\n");
        return exitnocurrentdir;
    }
    // Drives guessed without the BBS's own DOSBox configuration would send
    // every later message after the wrong cause: the mistake is named, and
    // nothing is written.
    std::string dosboxproblem = chosen.readsfolder ? dosbox_config_problem() : "";
    if (!dosboxproblem.empty()) {
        std::fprintf(stderr, "%s\n", dosboxproblem.c_str());
        return exitbadarguments;
    }
    // The front ends are full-screen dialogues: without a terminal they
    // could only hang or draw garbage, so they refuse at once.
    if (chosen.needsterminal && !terminal_start()) {
        std::string problem = terminal_start_problem();
        if (problem.empty())
            std::fprintf(stderr, "pelmo: %s needs a terminal; run it in an interactive terminal of at least 80x25\n",
                         chosen.name);
        else
            std::fprintf(stderr, "pelmo: %s cannot use this terminal: %s\n", chosen.name, problem.c_str());
        return exitnoterminal;
    }
    if (chosen.banner) DisplayInfo();
    std::exit(chosen.run());
}
