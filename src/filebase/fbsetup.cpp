#include "filebase/fbsetup.h"

#include "core/exitstatus.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/tgfunc.h"
#include "filebase/fareas.h"
#include "import/miscfunc.h"

namespace {

void SayWaiting() {
    std::fputs("pelmo: waiting for another PELMO run to finish with this BBS\n", stderr);
    std::fflush(stderr);
}

}  // namespace

int OpenFileBase(FileBaseSetup& setup, RunLock::Kind kind, std::FILE* err) {
    if (fileexist("PELMO.CFG") == 0) {
        std::fputs("pelmo: PELMO.CFG not found in the current folder (run pelmo /C there first)\n", err);
        return exitbadarguments;
    }
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadConfig(&setup.config, &definitions);
    DestroyList(&definitions);
    setup.datapath = GetTGDataPath(setup.config.tgconfig);
    setup.fareas = setup.datapath + fareasname;
    if (setup.lock.take(setup.datapath.c_str(), kind, SayWaiting) || kind == RunLock::shared) return -1;
    std::fprintf(err, "pelmo: cannot lock %s%s (is the data folder there and writable?)\n", setup.datapath.c_str(),
                 runlockname);
    return exitbadarguments;
}
