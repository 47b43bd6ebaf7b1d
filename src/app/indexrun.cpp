/*
 * Runs the indexer by itself: it checks the settings file and the Telegard configuration, takes
 * the run lock exclusively, then builds the index with a log that is echoed to err. A failed check
 * returns before the log is opened, so its message reaches err alone.
 */
#include "app/indexrun.h"

#include <string>

#include "core/exitstatus.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/tgfunc.h"
#include "import/drivelst.h"
#include "import/indexer.h"
#include "import/logfunc.h"
#include "import/miscfunc.h"
#include "platform/dos/runlock.h"

namespace {

std::FILE* waitingnote = stderr;
void SayWaiting() { std::fputs("pelmo: waiting for another PELMO run to finish\n", waitingnote); }

}  // namespace

int IndexerProgram(std::FILE* err) {
    if (fileexist(configfilename) == 0) {
        std::fprintf(err, "pelmo: /X: %s not found in the current folder: run pelmo /C\n", configfilename);
        return exitbadarguments;
    }
    genconfigstruct config{};
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadConfig(&config, &definitions);
    // LoadConfig needs a list to fill, but the definitions play no part here.
    DestroyList(&definitions);
    std::string problem = TGConfigProblem(config.tgconfig);
    if (!problem.empty()) {
        std::fprintf(err, "pelmo: %s\n", problem.c_str());
        return exitnoconfigtg;
    }
    // The indexer reads the file base as a whole: no import may write it
    // meanwhile.
    std::string datapath = GetTGDataPath(config.tgconfig);
    RunLock lock;
    // SayWaiting takes no argument, so the stream reaches it through this variable, set before
    // take can call it.
    waitingnote = err;
    if (!lock.take(datapath.c_str(), RunLock::exclusive, SayWaiting)) {
        std::fprintf(err, "pelmo: /X: Unable To Lock %s%s\n", datapath.c_str(), runlockname);
        return exitimporterrors;
    }
    Logfile log;
    log.echo = [err](const std::string& line) { std::fprintf(err, "%s\n", line.c_str()); };
    log.open(&config);
    LogDriveSetup(log);
    IndexBuild(&config, log);
    log.close();
    return log.errors > 0 ? exitimporterrors : exitdone;
}
