#include "app/batch.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "app/batchreport.h"
#include "core/cdformats.h"
#include "core/exitstatus.h"
#include "core/falocation.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/tgfunc.h"
#include "import/drivelst.h"
#include "import/import.h"
#include "import/indexer.h"
#include "import/logfunc.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/drivemap.h"
#include "platform/dos/runlock.h"
#include "platform/run/process.h"
#include "platform/text/dosname.h"
#include "ui/display.h"

namespace {

struct batchrequest {
    char drive = 0;
    std::string format;
    bool again = false;   // /A: import areas already there as well
    bool dryrun = false;  // /N: only show what would be imported
};

bool SameText(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (dos_upcase(*a) != dos_upcase(*b)) return false;
    return *a == *b;
}

// "E:", "e", "E:\" and "E:/" all name drive E:.
std::optional<char> DriveLetter(const std::string& text) {
    if (text.empty() || text.size() > 3 || !std::isalpha(static_cast<unsigned char>(text[0]))) return {};
    if (text.size() >= 2 && text[1] != ':') return {};
    if (text.size() == 3 && text[2] != '\\' && text[2] != '/') return {};
    return dos_upcase(text[0]);
}

// The definition named by its format name (any case) or its number, 1 for
// the first of CDDEFS.CFG.
node* FindDefinition(node* head, const std::string& wanted) {
    for (node* definition = head; definition != nullptr; definition = definition->next)
        if (SameText(definition->formatname, wanted.c_str())) return definition;
    if (wanted.empty() || wanted.size() > 6 || wanted.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    long number = std::stol(wanted);
    for (node* definition = head; definition != nullptr; definition = definition->next)
        if (--number == 0) return definition;
    return nullptr;
}

// Where the run that waits for the lock says so (the lock calls back
// without arguments).
std::FILE* waitingnote = stderr;
void SayWaiting() { std::fputs("pelmo: waiting for another PELMO run to finish\n", waitingnote); }

class BatchRun {
public:
    BatchRun(std::FILE* output, std::FILE* errors) : out(output), err(errors) { CreateList(&definitions); }
    ~BatchRun() { DestroyList(&definitions); }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    int run(int count, char** arguments);

private:
    bool parse(int count, char** arguments);
    bool prepare();
    std::string headline() const;
    bool lock(RunLock& held, BatchReport& report);
    int import();
    bool refuse(const std::string& message);

    std::FILE* out;
    std::FILE* err;
    batchrequest request;
    genconfigstruct config{};
    node* definitions = nullptr;
    node* definition = nullptr;
};

bool BatchRun::refuse(const std::string& message) {
    std::fprintf(err, "pelmo: /B: %s\n", message.c_str());
    std::fprintf(err, "usage: pelmo /B DRIVE FORMAT [/A] [/N]\n");
    return false;
}

bool BatchRun::parse(int count, char** arguments) {
    int positional = 0;
    for (int i = 0; i < count; ++i) {
        std::string argument = arguments[i];
        if (positional == 2) {
            char option = dos_switch_letter(argument);
            if (option == 'A') {
                request.again = true;
                continue;
            }
            if (option == 'N') {
                request.dryrun = true;
                continue;
            }
        }
        if (positional == 0) {
            std::optional<char> letter = DriveLetter(argument);
            if (!letter) return refuse("not a drive: " + argument);
            request.drive = *letter;
        } else if (positional == 1) {
            request.format = argument;
        } else {
            return refuse("unknown option: " + argument);
        }
        ++positional;
    }
    if (positional == 0) return refuse("the CD drive is missing");
    if (positional == 1) return refuse("the CD format is missing");
    return true;
}

// Everything a run needs, checked before anything is written.
bool BatchRun::prepare() {
    bool configfile = fileexist(configfilename) != 0, definitionsfile = fileexist(definitionsfilename) != 0;
    if (!configfile || !definitionsfile)
        return refuse(std::string(!configfile ? configfilename : definitionsfilename) +
                      " not found in the current folder: run pelmo /C");
    LoadConfig(&config, &definitions);
    // Records whose files lie beside their folder would reach no one.
    std::string falocation = SettleFaLocation(config.falocation, sizeof config.falocation - 1);
    if (!falocation.empty()) return refuse(falocation);
    int drive = request.drive - 'A';
    std::string problem = drive_problem(drive);
    if (!problem.empty()) return refuse(std::string("drive ") + request.drive + ": cannot be used: " + problem);
    if (drive < 2 || !dos_drive_exists(drive))
        return refuse(std::string("drive ") + request.drive + ": is not mapped or cannot be read (set PELMO_DRIVE_" +
                      request.drive + ")");
    definition = FindDefinition(definitions, request.format);
    if (definition == nullptr) return refuse("no CD format \"" + request.format + "\" in " + definitionsfilename);
    return true;
}

std::string BatchRun::headline() const {
    std::string label = GetVolumeLabel(request.drive);
    return std::string("PELMO ") + pelmoversion + ": drive " + request.drive + ": (" +
           (label.empty() ? std::string("no label") : "label " + label) + "), format \"" + definition->formatname +
           "\" (" + cdformatkind(definition->format) + ")" + (request.dryrun ? ", dry run: nothing is written" : "");
}

// The whole run holds the lock; a dry run reads only and takes none, which
// would make PELMO.LCK.
bool BatchRun::lock(RunLock& held, BatchReport& report) {
    if (request.dryrun) return true;
    waitingnote = err;
    std::string datapath = GetTGDataPath(config.tgconfig);
    if (held.take(datapath.c_str(), RunLock::exclusive, SayWaiting)) return true;
    std::string why = DataFolderProblem(datapath);
    report.problem("! Error: Unable To Lock " + datapath + runlockname + (why.empty() ? "" : ": " + why));
    report.summary(1);
    return false;
}

int BatchRun::import() {
    BatchReport report(out, err, request.dryrun);
    report.line(headline());
    RunLock held;
    if (!lock(held, report)) return exitimporterrors;

    // A dry run's log is never opened: its lines are only counted and shown.
    genconfigstruct logconfig = config;
    if (request.dryrun) logconfig.logpath[0] = '\0';
    Logfile log;
    log.echo = [&report](const std::string& line) { report.problem(line); };
    log.open(&logconfig);
    LogDriveSetup(log);

    ImportMode mode;
    mode.skipimported = !request.again;
    mode.watcher = &report;
    Import(definition, request.drive, &config, log, mode, request.dryrun ? ImportPass::dryrun : ImportPass::write);
    if (!request.dryrun && config.runindex == -1 && report.imported() > 0) IndexBuild(&config, log);
    log.close();
    report.summary(log.errors);
    return log.errors > 0 ? exitimporterrors : exitdone;
}

int BatchRun::run(int count, char** arguments) {
    if (!parse(count, arguments) || !prepare()) return exitbadarguments;
    // CONFIG.TG is looked for before anything is written, and the message
    // goes where a script reads it.
    std::string problem = TGConfigProblem(config.tgconfig);
    if (!problem.empty()) {
        std::fprintf(err, "pelmo: %s\n", problem.c_str());
        return exitnoconfigtg;
    }
    return import();
}

}  // namespace

int BatchProgram(int count, char** arguments, std::FILE* out, std::FILE* err) {
    // The import engine draws its status window on the cell screen as
    // always; nothing presents that screen, so nothing reaches a terminal.
    Screen = ScreenInit();
    // What the indexer prints is not this run's output.
    process_discard_output(true);
    int status = BatchRun(out, err).run(count, arguments);
    process_discard_output(false);
    return status;
}
