#include "filebase/remove.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/exitstatus.h"
#include "core/pasfunc.h"
#include "filebase/arealist.h"
#include "filebase/areaplace.h"
#include "filebase/askfirst.h"
#include "filebase/fareas.h"
#include "filebase/fbsetup.h"
#include "import/fareasguard.h"
#include "import/indexer.h"
#include "import/logfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/durable.h"
#include "platform/signalhold.h"
#include "platform/terminal/console.h"
#include "platform/text/dosname.h"

namespace {

constexpr char temporaryname[] = "FAREAS.TMP";
constexpr char backupname[] = "FAREAS.BAK";

// What to remove: a CD label, or a download path prefix that ends with a
// backslash so that E:\GAMES\ does not also take E:\GAMES2\.
struct removeorder {
    std::string target;
    bool path = false;
    bool yes = false;
};

bool ParseArguments(int count, char** arguments, removeorder& order) {
    bool havetarget = false;
    for (int index = 0; index < count; ++index) {
        std::string argument = dos_upper(arguments[index]);
        if (dos_switch_letter(argument) == 'Y') {
            order.yes = true;
        } else if (!havetarget && !argument.empty()) {
            order.target = argument;
            havetarget = true;
        } else {
            return false;
        }
    }
    if (!havetarget) return false;
    std::replace(order.target.begin(), order.target.end(), '/', '\\');
    order.path = order.target.find_first_of(":\\") != std::string::npos;
    if (order.path && order.target.back() != '\\') order.target += '\\';
    return true;
}

bool Matches(const farearec& area, const removeorder& order) {
    if (!MadeByPelmo(area)) return false;
    if (!order.path) return dos_upper(pstringtext(area.cdlabel)) == order.target;
    return dos_upper(pstringtext(area.dlpath)).starts_with(order.target);
}

std::string Plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Where the log's error lines are shown as well.
std::FILE* echotarget = stderr;
void EchoLine(const std::string& line) { std::fprintf(echotarget, "%s\n", console_text(line).c_str()); }

// Gives up a replacement before the rename: FAREAS.DAT is as it was.
bool Abandon(const std::string& message, const std::string& temporary, Logfile& log) {
    dos_remove(temporary.c_str());
    log.error(message.c_str());
    return false;
}

// FAREAS.DAT is either the old file or the new one at every moment: the
// new one is written whole beside it and synced, the old one keeps a
// second name, and one rename puts the new one in place.
bool ReplaceFareas(const FileBaseSetup& setup, const std::string& bytes, Logfile& log) {
    std::string temporary = setup.datapath + temporaryname;
    std::string backup = setup.datapath + backupname;
    const char* fareas = setup.fareas.c_str();
    if (!dos_write_synced(temporary.c_str(), bytes, fareas))
        return Abandon("Unable To Write " + temporary, temporary, log);
    if (!dos_link_or_copy(fareas, backup.c_str()))
        return Abandon("Unable To Keep " + setup.fareas + " As " + backup, temporary, log);
    if (!dos_rename_over(temporary.c_str(), fareas))
        return Abandon("Unable To Replace " + setup.fareas, temporary, log);
    if (!dos_sync_folder(setup.datapath.c_str())) log.error(("Unable To Sync The Folder " + setup.datapath).c_str());
    return true;
}

// The .FA and .FAD of a removed area go, unless a remaining area shares
// them. An FA location on no drive, or a base name that is not a plain
// DOS name (a damaged or hostile record), could lead out of the FA folder:
// such files are never touched.
void ChooseAreaFiles(const NumberedArea& removed, const std::unordered_set<std::string>& keptnames, std::FILE* out,
                     Logfile& log, std::vector<std::string>& files) {
    const farearec& area = *removed.area;
    std::string base = BaseName(area);
    if (std::string fault = FaLocationFault(area); !fault.empty()) {
        log.error(("Files Of Area " + std::to_string(removed.number) + " Kept: " + fault).c_str());
        return;
    }
    if (!PlainDosBaseName(base)) {
        log.error(("Files Of Area " + std::to_string(removed.number) + " Kept: Its Base Name \"" + base +
                   "\" Is Not A Plain DOS Name")
                      .c_str());
        return;
    }
    if (keptnames.contains(dos_upper(base))) {
        std::fprintf(out, "Kept %s and .FAD: a remaining area uses the base name %s\n",
                     console_text(AreaFilePath(area, ".FA")).c_str(), console_text(base).c_str());
        return;
    }
    for (const char* extension : {".FA", ".FAD"}) files.push_back(AreaFilePath(area, extension));
}

// All at once: the FA folder is read once for every area, not again after
// each deletion.
void DeleteFiles(const std::vector<std::string>& files, std::FILE* out, Logfile& log) {
    dos_remove_all(files, [&](std::size_t index, dos_removal outcome) {
        if (outcome == dos_removal::removed)
            std::fprintf(out, "Deleted %s\n", console_text(files[index]).c_str());
        else if (outcome == dos_removal::failed)
            log.error(("Unable To Delete " + files[index]).c_str());
    });
}

// Asks unless /Y answered already; -1 to go on, else the exit status.
int Confirm(const removeorder& order, std::size_t count, std::FILE* out, std::FILE* err) {
    return AskFirst(order.yes, "Remove " + Plural(count, "area") + "? (y/N) ", "Nothing removed.\n",
                    "pelmo: /R asks before it removes, and there is no terminal to ask on: give /Y to remove "
                    "without asking\n",
                    out, err);
}

// The records are gone from FAREAS.DAT: the areas' files follow, each
// area logged.
void RemoveChosen(const FileBaseSetup& setup, const std::vector<NumberedArea>& chosen,
                  const std::vector<farearec>& kept, std::FILE* out, Logfile& log) {
    std::fprintf(out, "Removed %s from %s; the old file is kept as %s%s\n", Plural(chosen.size(), "area").c_str(),
                 console_text(setup.fareas).c_str(), console_text(setup.datapath).c_str(), backupname);
    std::unordered_set<std::string> keptnames;
    for (const farearec& area : kept) keptnames.insert(dos_upper(BaseName(area)));
    int64_t files = 0;
    std::vector<std::string> doomed;
    for (const NumberedArea& removed : chosen) {
        long records = std::max(FileRecordCount(*removed.area), 0L);
        files += records;
        log.arearemoved(pstringtext(removed.area->name), pstringtext(removed.area->dlpath), records);
        ChooseAreaFiles(removed, keptnames, out, log, doomed);
    }
    DeleteFiles(doomed, out, log);
    log.removesum(static_cast<int64_t>(chosen.size()), files);
}

}  // namespace

int RemoveAreas(int count, char** arguments, std::FILE* out, std::FILE* err) {
    removeorder order;
    if (!ParseArguments(count, arguments, order)) {
        std::fputs("pelmo: /R needs one target, a CD label or a download path: pelmo /R TARGET [/Y]\n", err);
        return exitbadarguments;
    }
    FileBaseSetup setup;
    if (int status = OpenFileBase(setup, RunLock::exclusive, err); status >= 0) return status;
    FareasImage image;
    if (int status = ReadFileBase(setup, image, false, err); status >= 0) return status;

    std::vector<NumberedArea> chosen;
    std::vector<farearec> kept;
    for (std::size_t index = 0; index < image.areas.size(); ++index) {
        if (Matches(image.areas[index], order))
            chosen.push_back({index + 1, &image.areas[index]});
        else
            kept.push_back(image.areas[index]);
    }
    if (chosen.empty()) {
        std::fprintf(err, "pelmo: no area made by PELMO matches %s; nothing removed\n",
                     console_text(order.target).c_str());
        return exitnothingmatched;
    }
    PrintAreaTable(chosen, out);
    if (std::string fault = FareasReadOnlyFault(setup.fareas, "no area is removed"); !fault.empty()) {
        std::fprintf(err, "pelmo: %s\n", console_text(fault).c_str());
        return exitimporterrors;
    }
    if (int status = Confirm(order, chosen.size(), out, err); status >= 0) return status;
    // Bytes after the last whole record are no area of anyone's: they stay
    // at the end as they were, for the sysop to look at.
    if (!image.tail.empty())
        std::fprintf(err, "pelmo: %s ends in %zu bytes of a cut-off record; they stay at its end\n",
                     console_text(setup.fareas).c_str(), image.tail.size());

    Logfile log;
    echotarget = err;
    log.echo = EchoLine;
    log.open(&setup.config);
    log.removeinfo(order.target.c_str());
    {
        // From the new FAREAS.DAT to the last deletion: a run ended in
        // between would leave files that no area names.
        SignalHold held;
        if (!ReplaceFareas(setup, FareasBytes(kept, image.tail), log)) return exitimporterrors;
        RemoveChosen(setup, chosen, kept, out, log);
    }
    std::fflush(out);
    // The log stays open through the indexer run, which logs its outcome.
    if (setup.config.runindex == -1) IndexBuild(&setup.config, log);
    log.close();
    return log.errors > 0 ? exitimporterrors : exitdone;
}
