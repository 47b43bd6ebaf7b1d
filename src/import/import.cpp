#include "import/import.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "config/cfgprog.h"
#include "config/menuinit.h"
#include "core/cdformats.h"
#include "core/counts.h"
#include "core/falocation.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/tgfunc.h"
#include "import/archdesc.h"
#include "import/dirname.h"
#include "import/dirstxt.h"
#include "import/drivelst.h"
#include "import/indexer.h"
#include "import/miscfunc.h"
#include "import/nitearea.h"
#include "import/noarea.h"
#include "import/recusiv.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/durable.h"
#include "platform/dos/runlock.h"
#include "platform/terminal/video.h"
#include "ui/banner.h"
#include "ui/border.h"
#include "ui/clrstat.h"
#include "ui/colours.h"
#include "ui/display.h"
#include "ui/menusys.h"
#include "ui/picklist.h"
#include "ui/prtclrst.h"
#include "ui/question.h"
#include "ui/tslice.h"

namespace {

// The rectangle under the status window: columns 0 to 78, rows 4 to 21.
constexpr int16_t savedx = 0, savedy = 4, savedwidth = 79, savedheight = 18;

// The error line of the last run when it found no area, "" otherwise.
std::string noareafound;

void Divider(int16_t row) {
    textcell* cursor = SetCursor(9, row, Screen);
    unsigned char attrib = SetAttrib(lightcyan, black);
    sputc(cursor, 195, attrib);
    for (int i = 0; i < 59; ++i) sputc(cursor, 196, attrib);
    sputc(cursor, 180, attrib);
}

void RunReader(node*& definition, char drive, genconfigstruct* config, Logfile& log, ImportPass pass) {
    switch (definition->format) {
    case commaarealist:
        dirstxt(drive, config, ',', definition, log, pass);
        break;
    case spacearealist:
        dirstxt(drive, config, ' ', definition, log, pass);
        break;
    case nightowllayout:
        NightOwlArea(drive, config, definition, log, pass);
        break;
    case dirnamelists:
        dirname(drive, config, definition, log, pass);
        break;
    case descriptionsearch:
        recursive(drive, config, definition, log, pass);
        break;
    case archivesearch:
        archives(drive, config, definition, log, pass);
        break;
    default:
        break;
    }
}

// A drive that is a disc image names what it found broken while the CD
// was read; the sysop finds it in the log.
void LogDriveProblem(char drive, Logfile& log) {
    std::string problem = dos_drive_error(drive - 'A');
    if (!problem.empty()) log.error(problem.c_str());
}

// The path whole when it fits in `room` characters; otherwise its middle
// gives way to "...", and the end, with the file's name, is kept longer.
std::string CutMiddle(const std::string& path, std::size_t room) {
    constexpr std::string_view cut = "...";
    if (path.size() <= room || room <= cut.size()) return path;
    std::size_t kept = room - cut.size(), head = kept / 3;
    return path.substr(0, head) + std::string(cut) + path.substr(path.size() - (kept - head));
}

// What the import wrote is on disk before the indexer reads it and before
// the sysop is told it is done: a power cut after "done" must not take
// the areas. One sync for each file system written.
void SyncWritten(Logfile& log) {
    if (log.isopen != 0) dos_note_written(log.logpath);
    std::string failure = dos_sync_written();
    if (!failure.empty()) log.error(("Unable To Sync What Was Written: " + failure).c_str());
}

void ShowImportResult(Logfile& log) {
    // A run that ended early says why, in place of totals that would look
    // like a whole CD's; a run that found no area says what it looked for;
    // a log that lost lines says so, as nothing else would tell the sysop.
    std::string text =
        noareafound.empty() ? ImportResult(log.cd, log.keepserrors() ? log.logpath : nullptr) : noareafound;
    if (!log.lost.empty()) text = std::string("The log ") + log.logpath + " cannot be written: " + log.lost;
    if (!log.stopped.empty()) text = log.stopped;
    text = text.substr(0, screencolumns);
    clrstatusline(lightgrey, black);
    prtclrstr(text.c_str(), 0, 24, 0, lightgrey, black);
}

}  // namespace

std::string ImportResult(const CdOutcome& outcome, const char* logpath) {
    std::string text = "Imported " + Counted(outcome.areas, "area", "areas") + ", " +
                       Counted(outcome.files, "file", "files") + ", " + Counted(outcome.bytes, "byte", "bytes") + "; " +
                       Counted(outcome.errors, "error", "errors");
    // Noted lines are no errors, but the sysop learns that there are some.
    if (outcome.passedover > 0) text += ", " + Counted(outcome.passedover, "line", "lines") + " passed over";
    if (outcome.errors > 0) {
        if (logpath == nullptr) {
            text += "; no log: set a Log Path in /C";
        } else {
            text += ", see ";
            std::size_t room = text.size() < screencolumns ? screencolumns - text.size() : 0;
            text += CutMiddle(logpath, room);
        }
    }
    return text.substr(0, screencolumns);
}

void PrintStatusWindow() {
    prtclrstr("Area Name:", 11, 6, 0, lightgrey, black);
    prtclrstr("Area Path:", 11, 7, 0, lightgrey, black);
    Divider(8);
    prtclrstr("Area Total Files:", 11, 9, 0, lightgrey, black);
    prtclrstr("Area Total Bytes:", 11, 10, 0, lightgrey, black);
    Divider(11);
    prtclrstr("CD Total Files:", 11, 12, 0, lightgrey, black);
    prtclrstr("CD Total Bytes:", 11, 13, 0, lightgrey, black);
}

void Import(node*& definition, char drive, genconfigstruct* config, Logfile& log, const ImportMode& mode,
            ImportPass pass) {
    AreaFinder finder(mode.watcher);
    ImportMode counted = mode;
    counted.watcher = &finder;
    ImportModeScope scope(counted);
    SavedArea saved(savedx, savedy, savedwidth, savedheight);
    border(9, 5, 60, 9, "CD-Rom Import Status", -1, lightcyan, black, yellow, blue);
    PrintStatusWindow();
    log.cdinfo(drive, definition->format);
    RunReader(definition, drive, config, log, pass);
    LogDriveProblem(drive, log);
    // A run whose errors named the cause already is not told again.
    bool noarea = !finder.foundany() && log.cd.errors == 0;
    noareafound = noarea ? "No Area Found: " + NoAreaFound(*definition, drive) : "";
    if (!noareafound.empty()) log.error(noareafound.c_str());
    if (pass == ImportPass::write) SyncWritten(log);
    saved.restore();
}

// --- The /I front end ------------------------------------------------------

namespace {

constexpr int16_t importmenuitems = 4;
enum : int16_t { choosedrive = 0, chooseformat = 1, chooseimport = 2 };
constexpr char nodrive = ' ';

// A pick list entry holds at most 49 characters and its terminator.
void CopyEntry(listentry& entry, const std::string& text) {
    std::size_t length = std::min(text.size(), sizeof(listentry) - 1);
    std::memcpy(entry, text.data(), length);
    entry[length] = '\0';
}

int64_t PickFromList(const char* title, listentry* entries, int64_t count) {
    return picklist(20, title, entries, count, lightgrey, black, yellow, blue, blue, lightgrey, lightcyan, black);
}

// The line that names a missing settings file, the two names padded to one
// width so that their lines align.
std::string NotFoundLine(const char* name) {
    std::size_t width = std::max(std::strlen(configfilename), std::strlen(definitionsfilename));
    std::string padded = name;
    padded.append(width - padded.size(), ' ');
    return "- " + padded + " Not Found: Run Configuration Program";
}

// Without both settings files there is nothing to import with: the sysop
// is sent to the configuration program.
bool ConfigFilesPresent() {
    bool config = fileexist(configfilename) != 0;
    bool definitions = fileexist(definitionsfilename) != 0;
    if (config && definitions) return true;
    DisplayInfo();
    int16_t row = 4;
    if (!config) prtclrstr(NotFoundLine(configfilename).c_str(), 2, row++, 0, lightgrey, black);
    if (!definitions) prtclrstr(NotFoundLine(definitionsfilename).c_str(), 2, row, 0, lightgrey, black);
    t_normalcursor();
    t_gotoxy(0, 7);
    return false;
}

// An FA Location that is no folder would put every area's files where
// Telegard does not look: the sysop is sent to the configuration program.
bool FaLocationUsable(genconfigstruct* config) {
    std::string problem = SettleFaLocation(config->falocation, sizeof config->falocation - 1);
    if (problem.empty()) return true;
    DisplayInfo();
    prtclrstr(("- " + problem).substr(0, screencolumns - 2).c_str(), 2, 4, 0, lightgrey, black);
    prtclrstr("- Run Configuration Program", 2, 5, 0, lightgrey, black);
    t_normalcursor();
    t_gotoxy(0, 7);
    return false;
}

// Another PELMO run writes this file base: the sysop learns why nothing
// happens yet.
void ShowWaiting() {
    clrstatusline(lightgrey, black);
    prtclrstr("Waiting For Another PELMO Run To Finish...", 0, 24, 0, lightgrey, black);
    video_present();
}

// One import at a time into one file base, whichever program writes it.
// Without a lock file (a folder that cannot be written) the import goes on
// as before and reports what it cannot write.
void LockedImport(node*& format, char drive, genconfigstruct* config, Logfile& log) {
    RunLock lock;
    lock.take(GetTGDataPath(config->tgconfig).c_str(), RunLock::exclusive, ShowWaiting);
    clrstatusline(lightgrey, black);
    // Import! imports a CD once, as /B does: at the first area already
    // there the sysop is asked once whether to import such areas again.
    ImportMode mode;
    mode.skipimported = true;
    int answer = -1;  // not asked yet
    mode.importagain = [&answer] {
        if (answer < 0) answer = AskYesNo("Some areas of this CD are already imported. Import them again?") ? 1 : 0;
        return answer == 1;
    };
    Import(format, drive, config, log, mode);
}

void DrawImportWindows() {
    border(30, 10, 16, 5, "CD Import", -1, lightcyan, black, yellow, blue);
    border(4, 17, 50, 3, "", -1, lightcyan, black, yellow, blue);
    prtclrstr("Current Drive:", 6, 18, 0, lightgrey, black);
    prtclrstr("Current Format:", 6, 19, 0, lightgrey, black);
}

}  // namespace

void ConfigImportBackground() { ConfigBackground(); }

// A selection wipes the longer "No Current ..." text before it: the field
// is filled with spaces to that text's width. A longer format name is cut
// there, in front of the window's frame.
void PrintConfig(char drive, node** format) {
    if (drive == nodrive) {
        prtclrstr("No Current Drive Selection", 22, 18, 0, cyan, black);
    } else {
        const char letter[] = {drive, ':', '\0'};
        prtclrstr(letter, 22, 18, 26, cyan, black);
    }
    if (*format == nullptr)
        prtclrstr("No Current Format Selection", 22, 19, 0, cyan, black);
    else
        prtclrfield((*format)->formatname, 22, 19, 27, cyan, black);
}

std::string CreateDrvStr(int drive, int network) {
    std::string text(1, static_cast<char>('A' + drive));
    return text + (network != 0 ? ": (Network)" : ":");
}

namespace {

// A drive that the set-up names but that cannot be used is offered all the
// same, marked, so that choosing it shows the reason in the log.
std::string DriveEntry(int drive, int network) {
    return CreateDrvStr(drive, network) + (DriveUnavailable(drive) ? " (Unavailable)" : "");
}

}  // namespace

char SelectDrive() {
    int16_t table[drivecount][2] = {};
    drivelist(table);
    listentry entries[drivecount];
    int16_t count = 0;
    for (int drive = 0; drive < drivecount; ++drive)
        if (table[drive][0] == -1) CopyEntry(entries[count++], DriveEntry(drive, table[drive][1]));
    if (count == 0) return nodrive;
    int64_t choice = PickFromList("Select CD-Rom Drive", entries, count);
    return choice < 0 ? nodrive : entries[choice][0];
}

void SelectFormat(node** head, node** format) {
    int64_t count = 0;
    ListCount(head, &count);
    if (count <= 0) return;
    // Sized to the list, however many definitions the sysop has made.
    auto entries = std::make_unique<listentry[]>(static_cast<std::size_t>(count));
    node* definition = *head;
    for (int64_t i = 0; i < count; ++i, definition = definition->next) CopyEntry(entries[i], definition->formatname);
    int64_t choice = PickFromList("CD-Rom Format Definitions", entries.get(), count);
    if (choice < 0) return;
    definition = *head;
    for (int64_t i = 0; i < choice; ++i) definition = definition->next;
    *format = definition;
}

bool ImportProgram() {
    Logfile log;
    t_nocursor();
    genconfigstruct config{};
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadConfig(&config, &definitions);
    log.open(&config);
    LogDriveSetup(log);
    ConfigImportBackground();
    menustruct menu[importmenuitems];
    InitImportMenu(menu);
    if (!ConfigFilesPresent() || !FaLocationUsable(&config)) {
        DestroyList(&definitions);
        return false;
    }
    DrawImportWindows();

    char drive = nodrive;
    node* format = nullptr;
    int16_t choice = 0;
    bool quit = false;
    bool imported = false;
    while (true) {
        PrintConfig(drive, &format);
        if (quit) break;
        choice = menusys(menu, importmenuitems, choice, lightgrey, black, blue, lightgrey);
        clrstatusline(lightgrey, black);
        if (choice == choosedrive) {
            drive = SelectDrive();
        } else if (choice == chooseformat) {
            SelectFormat(&definitions, &format);
        } else if (choice == chooseimport) {
            if (format != nullptr && drive != nodrive) {
                LockedImport(format, drive, &config, log);
                imported = true;
                ShowImportResult(log);
                // The result stays on the status line till a key clears it;
                // that key does nothing else (one Enter too many would
                // import the CD again).
                if (get_character() == 0) get_character();  // an extended key is two codes
            }
        } else {
            quit = true;
        }
    }

    DestroyList(&definitions);
    t_clrscr();
    t_normalcursor();
    // The log stays open through the indexer run, which logs its outcome.
    if (config.runindex == -1 && imported) {
        IndexBuild(&config, log);
    } else {
        DisplayInfo();
        t_gotoxy(0, 3);
    }
    log.close();
    return true;
}
