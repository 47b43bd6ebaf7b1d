/*
 * Prepares a file-base switch in two steps that must run in this order: OpenFileBase fills the
 * settings, paths and lock, then ReadFileBase loads the file named by setup.fareas. Both return -1
 * to go on, so callers test for a status of 0 or more.
 */
#include "filebase/fbsetup.h"

#include "core/exitstatus.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/tgfunc.h"
#include "filebase/fareas.h"
#include "import/miscfunc.h"
#include "platform/terminal/console.h"

namespace {

// Where the note that another run holds the lock goes: the switch's own
// error stream.
std::FILE* waitingnote = stderr;
// The lock calls this without arguments, so the stream is passed through waitingnote, which
// OpenFileBase sets just before it takes the lock.
void SayWaiting() {
    std::fputs("pelmo: waiting for another PELMO run to finish\n", waitingnote);
    std::fflush(waitingnote);
}

}  // namespace

int OpenFileBase(FileBaseSetup& setup, RunLock::Kind kind, std::FILE* err) {
    if (fileexist(configfilename) == 0) {
        std::fprintf(err, "pelmo: %s not found in the current folder (run pelmo /C there first)\n", configfilename);
        return exitbadarguments;
    }
    // LoadConfig fills the CD definitions along with the settings; they are not used here, so the
    // list is freed at once.
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadConfig(&setup.config, &definitions);
    DestroyList(&definitions);
    // Said where a script reads it, with the path that was looked for.
    std::string problem = TGConfigProblem(setup.config.tgconfig);
    // Must come before GetTGDataPath, which would end the whole program with its message on stdout
    // instead of returning a status.
    if (!problem.empty()) {
        std::fprintf(err, "pelmo: %s\n", console_text(problem).c_str());
        return exitnoconfigtg;
    }
    setup.datapath = GetTGDataPath(setup.config.tgconfig);
    setup.fareas = setup.datapath + fareasname;
    waitingnote = err;
    // The lock is tried for either kind, but only an exclusive run stops when it cannot be had.
    if (setup.lock.take(setup.datapath.c_str(), kind, SayWaiting) || kind == RunLock::shared) return -1;
    std::string why = DataFolderProblem(setup.datapath);
    std::fprintf(err, "pelmo: cannot lock %s%s (%s)\n", console_text(setup.datapath).c_str(), runlockname,
                 why.empty() ? "is the data folder writable?" : console_text(why).c_str());
    return exitbadarguments;
}

int ReadFileBase(const FileBaseSetup& setup, FareasImage& image, bool notemissing, std::FILE* err) {
    std::string shown = console_text(setup.fareas);
    if (!ReadFareas(setup.fareas, image)) {
        std::fprintf(err, "pelmo: cannot read %s\n", shown.c_str());
        return exitbadarguments;
    }
    // A missing file is not an error: the caller goes on with an empty image, whether it is noted
    // or not.
    if (!image.present && notemissing)
        std::fprintf(err, "pelmo: %s does not exist yet: no file areas\n", shown.c_str());
    return -1;
}
