// What every CD reader does with one candidate area once it knows the
// area's directory: the record with the configured defaults, the import of
// the directory's description list, and the append to Telegard's
// FAREAS.DAT. Each reader only finds its areas and fills name, filename and
// dlpath.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/importmode.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"
#include "platform/dosfs.h"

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
    // ends with one.
    AreaFlow(char drive, genconfigstruct* config, node& definition, Logfile& log, AreaTotals& totals);
    bool isopen() const { return usable; }

    // The record of the next candidate area, cleared and filled with the
    // configured defaults. The reader sets name, filename and dlpath; an
    // empty dlpath drops the area.
    farearec& begin();
    // Imports the area's files and appends its record when its list gave
    // any lines and every write reached the disk. A dry run only counts
    // what would be imported; a run that skips what the file base holds
    // leaves out an area imported before.
    // The archive description search takes a folder's files its own way.
    struct fileimport {
        int16_t (*import)(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                          Logfile& log);
        int16_t (*list)(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names,
                        int64_t& files, int64_t& bytes, Logfile& log);
    };
    // The files a description list names, as every other reader takes them.
    static const fileimport bylist;
    void finish(const fileimport& how);
    void finish() { finish(bylist); }

private:
    struct listedarea {
        int16_t result = 0;  // importfiles' result
        std::vector<fbnamefield> names;
        int64_t files = 0;  // the CD's totals with the area's files
        int64_t bytes = 0;
        std::vector<std::string> errors;
    };

    bool append();
    void import();
    listedarea list();
    void dryimport(const listedarea& listed);
    bool alreadythere(const std::vector<fbnamefield>& names) const;
    void report(AreaOutcome outcome, const AreaTotals& before);

    char drive;
    genconfigstruct* config;
    node& definition;
    Logfile& log;
    AreaTotals& totals;
    farearec area{};
    const fileimport* how = nullptr;
    DosFile fareas;
    bool usable = false;
    // The records of FAREAS.DAT and those this run added, when areas
    // imported before are skipped. An area of a dry run has no .FA: the
    // names it would hold are kept with it.
    struct knownarea {
        farearec record;
        std::optional<std::vector<fbnamefield>> drynames;
    };
    static std::vector<knownarea> ReadAreaRecords(const std::string& path);
    std::vector<knownarea> known;
};

// The longest directory path that the dlpath field holds.
inline constexpr std::size_t maxdlpath = sizeof(farearec::dlpath) - 1;

// Sets dlpath to the directory path (drive first, closing backslash) and
// filename to the unique base name that MakeFileName makes of namepath.
// False, with an error line and dlpath left empty, when the path does not
// fit dlpath or no usable name is left.
bool SetAreaDirectory(farearec& area, const char* namepath, const char* path, genconfigstruct* config,
                      Logfile& log);
// name = the configured prefix followed by text, cut so that it fits the
// field; returns the part of text that was kept.
std::string SetAreaName(farearec& area, const char* text);
// The area's two texts on rows 6 and 7 of the status window.
void ShowAreaTexts(const char* name, const char* path);
