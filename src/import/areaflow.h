// What every CD reader does with one candidate area once it knows the
// area's directory: the record with the configured defaults, the import of
// the directory's description list, and the append to Telegard's
// FAREAS.DAT. Each reader only finds its areas and fills name, filename and
// dlpath.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/records.h"
#include "import/importmode.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"
#include "platform/dos/dosfs.h"

// The counters of one CD, wide enough for any count of records a disk
// can hold.
struct AreaTotals {
    int64_t areas = 0;
    int64_t files = 0;
    int64_t bytes = 0;
};

// FAREAS.DAT, open for appending while one reader runs.
class AreaFlow {
public:
    // Opens FAREAS.DAT in Telegard's data path; logs an error line when it
    // cannot be opened, and then nothing may be imported (isopen() false).
    // The reader still writes its CD summary: the log of a run always
    // ends with one. A dry run (a pass that writes nothing) opens nothing
    // for writing.
    AreaFlow(char drive, genconfigstruct* config, node& definition, Logfile& log, AreaTotals& totals, ImportPass pass);
    bool isopen() const { return usable; }

    // The record of the next candidate area, cleared and filled with the
    // configured defaults. The reader sets name, filename and dlpath; an
    // empty dlpath drops the area.
    farearec& begin();
    // Imports the area's files and appends its record when its list gave
    // any lines and every write reached the disk. A dry run only counts
    // what would be imported; a run that skips what the file base holds
    // leaves out an area imported before.
    // `read` takes the area's files in the pass the flow asks for:
    // importfiles those its description list names, as every reader takes
    // them but the archive description search, which takes a folder's
    // (importarchives).
    using filereader = int16_t (*)(genconfigstruct* config, farearec& area, node& definition, int64_t& files,
                                   int64_t& bytes, Logfile& log, FilePass& pass);
    void finish(filereader read);
    void finish() { finish(importfiles); }
    // Where an area list names the area: the list's name as the definition
    // gives it, and the line, counted from 1.
    struct listline {
        const char* list;
        int64_t number;
    };
    // finish() for an area of an area list. A line whose folder is not on
    // the CD, or holds no description list, is passed over with a "* "
    // note that names the line, and counted in the CD's outcome: a list
    // over a partial copy of its CD tells which of its lines came to
    // nothing.
    void finish(const listline& line);
    // The "* " note of an area list's line that comes to nothing, counted.
    void passover(const listline& line, const std::string& path, const std::string& why);
    // Logs an error when the folder DOS finds at `folder` cannot be listed
    // (its mode, a disc gone), with the system's reason; true when it did.
    bool folderunreadable(const char* folder);

private:
    struct listedarea {
        int16_t result = 0;  // importfiles' result
        std::vector<fbnamefield> names;
        int64_t files = 0;  // the CD's totals with the area's files
        int64_t bytes = 0;
        std::vector<std::string> errors;
    };

    bool writes() const { return pass == ImportPass::write; }
    // Ends the import: no more areas are read, and the reason is the
    // run's result.
    void stop(const std::string& reason);
    // Why the area's line comes to nothing ("" when it may not); a folder
    // that is there but cannot be read is an error it logs, and the area
    // is dropped (its path emptied).
    std::string whypassedover();
    // Whether the area's folder is missing because the CD went away: the
    // import is stopped with the reason.
    bool cdgone();
    bool drivegone();
    bool append(long& offset);
    void import();
    listedarea list();
    void dryimport(const listedarea& listed);
    bool importedbefore();
    bool alreadythere(const std::vector<fbnamefield>& names);
    bool takenames(const farearec& imported);
    void report(AreaOutcome outcome, const AreaTotals& before);
    void indexrecords(const std::string& path);
    bool readrecord(long offset, farearec& record);

    char drive;
    genconfigstruct* config;
    node& definition;
    Logfile& log;
    AreaTotals& totals;
    ImportPass pass;
    farearec area{};
    filereader reader = nullptr;
    DosFile fareas;
    bool usable = false;
    // When areas imported before are skipped: the areas of FAREAS.DAT and
    // those this run added, by a hash of download path and CD label, each
    // by where its record is (read again when an area of the same hash
    // comes), so that a CD of many areas keeps a few bytes an area.
    struct knownplace {
        long offset = -1;     // of its record in FAREAS.DAT; -1 for an area of this dry run,
        std::size_t dry = 0;  // which writes no record: then its number in dryareas
    };
    std::unordered_multimap<std::size_t, knownplace> known;
    DosFile recorded;  // FAREAS.DAT, read
    // An area of a dry run has no record and no .FA: the names it would
    // hold are kept with it.
    struct dryarea {
        farearec record;
        std::vector<fbnamefield> names;
    };
    std::vector<dryarea> dryareas;
    // The records of the area found there before that no import writes now,
    // and those of its files that were missing when it was imported.
    int64_t stale = 0;
    int64_t missedthen = 0;
};

// The longest directory path that the dlpath field holds.
inline constexpr std::size_t maxdlpath = sizeof(farearec::dlpath) - 1;

// Sets dlpath to the directory path (drive first, closing backslash) and
// filename to the unique base name that MakeFileName makes of namepath.
// False, with an error line and dlpath left empty, when the path does not
// fit dlpath or no usable name is left.
bool SetAreaDirectory(farearec& area, const char* namepath, const char* path, genconfigstruct* config, Logfile& log);
// name = the configured prefix followed by text, cut so that it fits the
// field; returns the part of text that was kept.
std::string SetAreaName(farearec& area, const char* text);
// The area's two texts on rows 6 and 7 of the status window.
void ShowAreaTexts(const char* name, const char* path);
