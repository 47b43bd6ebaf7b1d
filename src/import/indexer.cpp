/*
 * Works out the indexer's command lines once, as lists of words with the program name first, and
 * passes the same list to whichever of the three runners applies. IndexBuild remembers the current
 * drive and folder, has the runs worked out while relative paths still hold, and puts drive and
 * folder back at the end, since two of the runners move to the folder of CONFIG.TG. Failures go to
 * the log and nothing is returned, so the caller carries on either way.
 */
#include "import/indexer.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tgfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/run/dosboxrun.h"
#include "platform/run/process.h"
#include "ui/tslice.h"

namespace {

// FAREAS.DAT is read as a plain row of these records with no header, so its size alone gives the
// number of areas.
constexpr uint32_t farearecsize = sizeof(farearec);
// Room for this many more areas when the index limit is raised.
constexpr long limitheadroom = 20;

using commandline = std::vector<std::string>;

bool UnderOs2() {
    int16_t os = get_os();
    return os == 1 || os == 6;
}

// A missing file counts as 0 areas, and an incomplete record at the end is rounded away by the
// division.
long AreaCount(const std::string& fareas) {
    uint32_t size = 0;
    int32_t mtime = 0;
    if (!dos_file_info(fareas.c_str(), &size, &mtime)) return 0;
    return static_cast<long>(size / farearecsize);
}

bool DosFileExists(const std::string& path) {
    uint32_t size = 0;
    int32_t mtime = 0;
    return dos_file_info(path.c_str(), &size, &mtime);
}

// Puts one blank between words and quotes nothing, so a word that held a blank could not be told
// from two.
std::string Joined(const commandline& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The indexer's runs: LIMITS first where FAREAS.DAT has outgrown the
// index, then BUILD FILES.
std::vector<commandline> IndexerRuns(genconfigstruct* config, const char* name, Logfile& log) {
    int16_t otherlimit = 0;
    int16_t filelimit = 0;
    bool limitsknown = GetTGAreaLimits(config->tgconfig, &otherlimit, &filelimit);
    // The areas are counted before any change of folder, as the import
    // wrote them: so a CONFIG.TG named relative to the current folder works
    // as well as an absolute one.
    long areas = AreaCount(GetTGDataPath(config->tgconfig) + "FAREAS.DAT");
    // With a file limit of 100 and 120 areas, the runs are LIMITS with the other limit unchanged
    // and 140, then BUILD FILES. At exactly 100 areas LIMITS is left out.
    std::vector<commandline> runs;
    if (!limitsknown)
        log.note(
            (std::string(config->tgconfig) + " is too short to hold the index limits: " + name + " LIMITS is not run")
                .c_str());
    else if (areas > filelimit)
        runs.push_back({name, "LIMITS", std::to_string(otherlimit), std::to_string(areas + limitheadroom)});
    // Added in every case, even when the limits could not be read, so the list is never empty;
    // RunInDosbox relies on that for front() and back().
    runs.push_back({name, "BUILD", "FILES"});
    return runs;
}

void LogOutcome(const std::string& program, const commandline& run, const process_outcome& outcome, Logfile& log) {
    if (outcome.succeeded()) return;
    // The first word is skipped because the program's fuller path stands in front of the text.
    std::string shown = Joined(commandline(run.begin() + 1, run.end()));
    log.error((program + " " + shown + " " + outcome_text(outcome)).c_str());
}

// The drive and folder of CONFIG.TG, as DOS names them, whole: a CONFIG.TG
// without a drive or folder lies in the current ones.
std::string ConfigFolder(const char* tgconfig) {
    char drive[3] = {};
    char dir[66] = {};
    dos_fnsplit(tgconfig, drive, dir, nullptr, nullptr);
    char current[4096] = {};
    std::string here = dos_getcwd(current, sizeof current) ? current : "";
    if (!here.empty() && here.back() != '\\') here += '\\';
    std::string letter =
        drive[0] != '\0' ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))) + ":"
                         : here.substr(0, 2);
    if (letter.empty()) return "";
    if (dir[0] == '\\') return letter + dir;
    return (here.compare(0, 2, letter) == 0 ? here : letter + "\\") + dir;
}

void ChangeToConfigFolder(const char* tgconfig) {
    char drive[3] = {};
    char dir[66] = {};
    dos_fnsplit(tgconfig, drive, dir, nullptr, nullptr);
    // Drives count from 0 for A, so C is 2; without the upper-casing a "c" would give 34.
    if (drive[0] != '\0') dos_setdisk(std::toupper(static_cast<unsigned char>(drive[0])) - 'A');
    if (dir[0] != '\0') dos_chdir((std::string(drive) + dir).c_str());
}

// Whatever PELMO_INDEXER names (`standin`), and nothing else: the sysop
// chose it. Its program (`path`) was found from the folder PELMO started in.
void RunStandin(const char* standin, const std::string& path, const std::vector<commandline>& runs,
                const char* tgconfig, Logfile& log) {
    if (path.empty()) {
        log.error((std::string("PELMO_INDEXER=") + standin + " names no program that can be run").c_str());
        return;
    }
    ChangeToConfigFolder(tgconfig);
    // A failed run is logged and the next one still starts.
    for (const commandline& run : runs) LogOutcome(path, run, process_run(path.c_str(), run), log);
}

void RunBesideConfig(const char* name, const std::vector<commandline>& runs, const char* tgconfig, Logfile& log) {
    // Must come before the folder change: a relative CONFIG.TG is completed from the current
    // folder, and afterwards its folder would be added twice. The full path serves only the log;
    // the run itself gets the bare name.
    std::string program = ConfigFolder(tgconfig) + name;
    ChangeToConfigFolder(tgconfig);
    for (const commandline& run : runs) LogOutcome(program, run, process_run(name, run), log);
}

void RunInDosbox(const char* name, const std::vector<commandline>& runs, const char* tgconfig, Logfile& log) {
    dosbox_job job;
    job.dosfolder = ConfigFolder(tgconfig);
    std::string program = job.dosfolder + name;
    if (job.dosfolder.empty() || !DosFileExists(program)) {
        log.error((name + std::string(" is not there: ") + program).c_str());
        return;
    }
    job.mounts = drive_mounts();
    for (const std::string& note : dosbox_left_out(job)) log.note(note.c_str());
    // Both commands go into one job, so indexerseconds covers them together.
    for (const commandline& run : runs) job.commands.push_back(Joined(run));
    std::string problem;
    process_outcome outcome = dosbox_run(job, indexerseconds, problem);
    std::string shown =
        Joined(job.commands.size() == 1 ? job.commands : commandline{job.commands.front(), "and", job.commands.back()});
    // A problem text is reported ahead of the outcome, which is looked at only when there is none.
    if (!problem.empty())
        log.error((name + std::string(" cannot run inside ") + dosbox_name() + ": " + problem).c_str());
    else if (!outcome.succeeded())
        log.error((dosbox_name() + (" " + outcome_text(outcome, indexerseconds)) + " while running " + shown).c_str());
    else
        log.note((shown + " ran inside " + dosbox_name()).c_str());
}

}  // namespace

std::string indexer_standin() {
    const char* value = std::getenv("PELMO_INDEXER");
    return value == nullptr ? "" : find_program(value);
}

void IndexBuild(genconfigstruct* config, Logfile& log) {
    int olddrive = dos_getdisk();
    char olddir[4096] = {};
    bool havedir = dos_getcwd(olddir, sizeof olddir);

    const char* name = UnderOs2() ? "INDEX2.EXE" : "INDEX.EXE";
    // A relative PELMO_INDEXER is found before the folder changes.
    const char* standin = std::getenv("PELMO_INDEXER");
    std::string standinpath = indexer_standin();
    std::vector<commandline> runs = IndexerRuns(config, name, log);

    // Tests the variable and not the path found, so a name that leads to no program is logged by
    // RunStandin instead of falling through to DOSBox.
    if (standin != nullptr && *standin != '\0')
        RunStandin(standin, standinpath, runs, config->tgconfig, log);
    else if (dosbox_configuration_known())
        RunInDosbox(name, runs, config->tgconfig, log);
    else
        RunBesideConfig(name, runs, config->tgconfig, log);

    if (olddrive >= 0) dos_setdisk(olddrive);
    if (havedir) dos_chdir(olddir);
}
