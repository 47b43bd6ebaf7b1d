#include "import/areaflow.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/init.h"
#include "core/pasfunc.h"
#include "core/tgfunc.h"
#include "import/fareasguard.h"
#include "import/imptdesc.h"
#include "import/listedname.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/undoonsignal.h"
#include "platform/signalhold.h"
#include "platform/text/dosname.h"
#include "ui/colours.h"
#include "ui/prtclrst.h"

namespace {

constexpr int16_t valuecolumn = 22;
constexpr int16_t valuewidth = 47;
constexpr int16_t namerow = 6;
constexpr int16_t pathrow = 7;

void LogError(Logfile& log, const std::string& message) { log.error(message.c_str()); }

// A value longer than its field would run over the window's frame.
void ShowValue(const char* text, int16_t row) {
    std::string shown(text);
    blankcontrols(shown.data());
    prtclrfield(shown.c_str(), valuecolumn, row, valuewidth, cyan, black);
}

bool HoldsControls(const char* text) {
    for (; *text != 0; ++text)
        if (iscontrol(*text)) return true;
    return false;
}

// The path with its last folder by the name the CD holds, upper-cased: an
// area is named after a long folder name, not after the alias by which DOS
// reaches it.
std::string LongNamed(const char* path) {
    std::string named = path;
    std::string real = dos_real_name(path);
    if (real.empty() || !dos_name_needs_alias(real)) return named;
    if (!named.empty() && named.back() == '\\') named.pop_back();
    std::size_t cut = named.find_last_of("\\:");
    return named.substr(0, cut == std::string::npos ? 0 : cut + 1) + dos_upper(real) + "\\";
}

// A folder named like a DOS device (E:\AUX\) is not reached under DOS:
// the device is opened in its place.
bool HoldsDeviceName(std::string_view path) {
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (dos_device_name(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

std::string_view Field(const unsigned char* field, std::size_t size) {
    return {reinterpret_cast<const char*>(field), size};
}

// Areas are told apart by download path and CD label, every byte of both
// fields compared.
std::size_t DirectoryKey(const farearec& area) {
    std::hash<std::string_view> hash;
    return hash(Field(area.dlpath, sizeof area.dlpath)) * 31 + hash(Field(area.cdlabel, sizeof area.cdlabel));
}

bool SameDirectory(const farearec& one, const farearec& other) {
    return std::memcmp(one.dlpath, other.dlpath, sizeof one.dlpath) == 0 &&
           std::memcmp(one.cdlabel, other.cdlabel, sizeof one.cdlabel) == 0;
}

}  // namespace

void AreaFlow::indexrecords(const std::string& path) {
    if (!recorded.open(path.c_str(), "rb")) return;
    long offset = 0;
    for (farearec record{}; recorded.read(&record, sizeof record) == sizeof record; offset += sizeof record)
        known.emplace(DirectoryKey(record), knownplace{offset});
}

bool AreaFlow::readrecord(long offset, farearec& record) {
    return recorded.is_open() && recorded.seek(offset) && recorded.read(&record, sizeof record) == sizeof record;
}

AreaFlow::AreaFlow(char cddrive, genconfigstruct* configuration, node& format, Logfile& logfile, AreaTotals& counters,
                   ImportPass runpass)
    : drive(cddrive), config(configuration), definition(format), log(logfile), totals(counters), pass(runpass) {
    std::string path = GetTGDataPath(config->tgconfig) + "FAREAS.DAT";
    if (std::string fault = writes() ? FareasAppendFault(path) : ""; !fault.empty()) {
        stop(fault);
        return;
    }
    // A dry run creates nothing: it only tells whether the file could be made.
    usable = writes() ? fareas.open(path.c_str(), "ab") : !dos_host_path_for_create(path.c_str()).empty();
    if (!usable) LogError(log, "Unable To Open " + path);
    // Opened after the append, which makes a missing file, so that the
    // records this run adds are read back as well.
    if (CurrentImportMode().skipimported) indexrecords(path);
}

void AreaFlow::stop(const std::string& reason) {
    usable = false;
    LogError(log, reason);
    log.stopped = reason;
}

farearec& AreaFlow::begin() {
    area = farearec{};
    InitArea(config, &area);
    return area;
}

void AreaFlow::finish(filereader read) {
    reader = read;
    if (area.dlpath[0] == 0 || cdgone()) return;
    cstringtop(area.cdlabel, GetVolumeLabel(drive).c_str());
    const ImportMode& mode = CurrentImportMode();
    if (mode.watcher != nullptr) mode.watcher->areastarted(area);
    if (!writes()) {
        dryimport(list());
        return;
    }
    // Told apart, the area carries the names it has in the file base; an
    // area imported again takes names of its own.
    farearec fresh = area;
    if (mode.skipimported && importedbefore()) {
        if (!mode.importagain || !mode.importagain()) {
            log.alreadythere(area.name, area.dlpath);
            report(AreaOutcome::alreadythere, totals);
            return;
        }
        area = fresh;
    }
    import();
}

// Why the area's line comes to nothing on this CD; "" when it may not.
std::string AreaFlow::whypassedover() {
    std::string folder = pstringtext(area.dlpath);
    if (!dos_is_folder(folder.c_str())) return "folder not on the CD";
    char listpath[80];
    ConstructFilename(area, definition, listpath);
    if (dos_file_found(listpath)) return "";
    // A folder that cannot be listed, or a CD that went away after its
    // root was listed, shows no list either; asked only then, as it costs
    // a listing past the cache.
    if (drivegone() || folderunreadable(folder.c_str())) {
        area.dlpath[0] = 0;
        return "";
    }
    return std::string("no ") + definition.descfile + " there";
}

bool AreaFlow::folderunreadable(const char* folder) {
    std::string why = dos_folder_unreadable(folder);
    if (why.empty()) return false;
    LogError(log, std::string("Unable To Read ") + folder + ": " + why);
    return true;
}

// A folder missing from a CD whose root can no longer be listed is no
// partial copy: the CD went away, and the areas after it would come to
// nothing as well.
bool AreaFlow::cdgone() { return !dos_is_folder(pstringtext(area.dlpath).c_str()) && drivegone(); }

bool AreaFlow::drivegone() {
    std::string reason = dos_drive_root_unreadable(drive - 'A');
    if (reason.empty()) return false;
    stop(std::string("The CD in ") + drive + ": can no longer be read: " + reason);
    return true;
}

void AreaFlow::finish(const listline& line) {
    if (area.dlpath[0] != 0 && cdgone()) return;
    std::string why = area.dlpath[0] != 0 ? whypassedover() : "";
    if (!why.empty()) {
        passover(line, pstringtext(area.dlpath), why);
        area.dlpath[0] = 0;
    }
    finish();
}

void AreaFlow::passover(const listline& line, const std::string& path, const std::string& why) {
    log.note(("Area Line Passed Over: " + std::string(line.list) + " line " + std::to_string(line.number) + ", " +
              path + ": " + why)
                 .c_str());
    ++log.cd.passedover;
}

void AreaFlow::import() {
    AreaTotals before = totals;
    FilePass writing;
    int16_t result = reader(config, area, definition, totals.files, totals.bytes, log, writing);
    // A signal waits from here till the record names the area's files, or
    // they are put back: it then finds nothing to undo.
    SignalHold held;
    if (result == 0) {
        undo_on_signal_clear();
        // The reader stopped the import (a write that failed).
        if (!log.stopped.empty()) usable = false;
        report(AreaOutcome::dropped, before);
        return;
    }
    long offset = 0;
    bool appended = append(offset);
    // Without its record the area's files would belong to no area.
    if (appended)
        undo_on_signal_clear();
    else
        undo_on_signal_now();
    if (appended) {
        ++totals.areas;
        if (CurrentImportMode().skipimported) known.emplace(DirectoryKey(area), knownplace{offset});
        report(AreaOutcome::imported, before);
    } else {
        // The area's files are not reachable without its record.
        totals = before;
        report(AreaOutcome::dropped, before);
    }
}

// The list read with nothing written; its error lines are held back, as
// the area may yet be skipped.
AreaFlow::listedarea AreaFlow::list() {
    listedarea listed;
    listed.files = totals.files;
    listed.bytes = totals.bytes;
    Logfile held;
    held.echo = [&listed](const std::string& line) { listed.errors.push_back(line); };
    FilePass dry{pass};
    listed.result = reader(config, area, definition, listed.files, listed.bytes, held, dry);
    listed.names = std::move(dry.names);
    return listed;
}

// Only an area of the same download path and CD label can be the same
// area, and the names alone decide: the list of an area that FAREAS.DAT
// does not hold is read once, by its import, and no listed file is looked
// at twice.
bool AreaFlow::importedbefore() {
    if (known.count(DirectoryKey(area)) == 0) return false;
    FilePass named{ImportPass::namesonly};
    int64_t files = 0, bytes = 0;
    Logfile quiet;
    return reader(config, area, definition, files, bytes, quiet, named) != 0 && alreadythere(named.names);
}

void AreaFlow::dryimport(const listedarea& listed) {
    const ImportMode& mode = CurrentImportMode();
    if (mode.skipimported && listed.result != 0 && alreadythere(listed.names)) {
        report(AreaOutcome::alreadythere, totals);
        return;
    }
    // The errors and notes the import would log, where a dry run shows them.
    constexpr std::string_view errormark = "! Error: ", notemark = "* ";
    for (const std::string& line : listed.errors) {
        if (line.rfind(notemark, 0) == 0)
            log.note(line.substr(notemark.size()).c_str());
        else
            log.error(line.substr(line.rfind(errormark, 0) == 0 ? errormark.size() : 0).c_str());
    }
    AreaTotals before = totals;
    if (listed.result == 0) {
        report(AreaOutcome::dropped, before);
        return;
    }
    totals.files = listed.files;
    totals.bytes = listed.bytes;
    TakeAreaFileName(AreaFilePath(area, ".FA"));
    ++totals.areas;
    // No .FA is made for it: its names stand in for one.
    if (mode.skipimported) {
        known.emplace(DirectoryKey(area), knownplace{-1, dryareas.size()});
        dryareas.push_back({area, listed.names});
    }
    report(AreaOutcome::imported, before);
}

// An area imported before is told by the names it has, not by those this
// run would have given it (GAMES, not GAMES~1).
bool AreaFlow::takenames(const farearec& imported) {
    std::memcpy(area.name, imported.name, sizeof area.name);
    std::memcpy(area.filename, imported.filename, sizeof area.filename);
    return true;
}

// Imported before: FAREAS.DAT holds an area of the same download path and
// CD label whose .FA names the files this import would enter, in its order,
// but for records an older import wrote and no import writes now (which
// the area's line then names): such a CD is not imported a second time.
bool AreaFlow::alreadythere(const std::vector<fbnamefield>& names) {
    stale = missedthen = 0;
    auto [first, last] = known.equal_range(DirectoryKey(area));
    for (auto found = first; found != last; ++found) {
        const knownplace& place = found->second;
        if (place.offset < 0) {
            const dryarea& other = dryareas[place.dry];
            if (SameDirectory(other.record, area) && other.names == names) return takenames(other.record);
            continue;
        }
        farearec other{};
        int64_t missed = 0;
        if (readrecord(place.offset, other) && SameDirectory(other, area) &&
            SameButStale(AreaFileNames(other, &missed), names, pstringtext(area.dlpath), stale)) {
            missedthen = missed;
            return takenames(other);
        }
    }
    return false;
}

void AreaFlow::report(AreaOutcome outcome, const AreaTotals& before) {
    ImportWatcher* watcher = CurrentImportMode().watcher;
    if (watcher != nullptr && outcome == AreaOutcome::alreadythere && stale > 0) watcher->areaholdsstale(area, stale);
    if (watcher != nullptr && outcome == AreaOutcome::alreadythere && missedthen > 0)
        watcher->areamissedfiles(area, missedthen);
    if (watcher != nullptr) watcher->areadone(area, outcome, totals.files - before.files, totals.bytes - before.bytes);
}

// One write of the whole record, so that FAREAS.DAT only ever holds whole
// records; a failed or short write is cut off again.
bool AreaFlow::append(long& offset) {
    offset = fareas.length();
    if (fareas.write(&area, sizeof area) && fareas.flush()) return true;
    std::string reason = fareas.failure();
    fareas.truncate(offset);
    stop("Unable To Write " + fareas.name() + (reason.empty() ? "" : ": " + reason));
    return false;
}

bool SetAreaDirectory(farearec& area, const char* namepath, const char* givenpath, genconfigstruct* config,
                      Logfile& log) {
    cstringtop(area.dlpath, "");
    // Telegard opens the files by the names DOS shows on the CD.
    std::string reached = dos_reached_path(givenpath);
    const char* path = reached.empty() ? givenpath : reached.c_str();
    // No DOS program can open such a path; the log shows each control
    // character as a "?".
    if (HoldsControls(path)) {
        LogError(log, std::string("Control Character In Download Path: ") + path);
        return false;
    }
    if (HoldsDeviceName(path)) {
        LogError(log, std::string("Device Name In Download Path: ") + path);
        return false;
    }
    // A cut path would point Telegard at another folder.
    if (std::strlen(path) > maxdlpath) {
        LogError(log, std::string("Download Path Too Long: ") + path);
        return false;
    }
    char basename[9];
    if (!MakeFileName(LongNamed(namepath).c_str(), basename, &area, config)) {
        LogError(log, std::string("No Free Area File Name For ") + path);
        return false;
    }
    cstringtop(area.filename, basename);
    cstringtop(area.dlpath, path);
    return true;
}

std::string SetAreaName(farearec& area, const char* text) {
    char prefix[sizeof area.name];
    pstringtoc(prefix, area.name);
    std::size_t room = (sizeof area.name - 1) - std::strlen(prefix);
    std::string kept(text, strnlen(text, room));
    blankcontrols(kept.data());
    cstringtop(area.name, (prefix + kept).c_str());
    return kept;
}

void ShowAreaTexts(const char* name, const char* path) {
    ShowValue(name, namerow);
    ShowValue(path, pathrow);
}
