// How one import run treats the areas it finds, and who hears of them. The
// interactive import writes every area it finds; a run from a script may
// leave out the areas the file base holds already, or only look at the CD
// and write nothing (a dry run). The mode is set for the length of one
// Import call and read by the area flow under it; whether a pass writes
// (ImportPass) is no part of it: each caller tells the pass it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "core/records.h"

// What a pass over a CD's areas, or over one area's files, does: the
// import writes them; a dry run reads the CD and writes nothing at all, it
// only names and counts what the import would enter; the pass of the names
// alone looks at no file and counts nothing, enough to tell whether an
// area was imported before.
enum class ImportPass { write, dryrun, namesonly };

enum class AreaOutcome { imported, alreadythere, dropped };

// Told of every area of the run as it is done, and of every file counted.
class ImportWatcher {
public:
    virtual ~ImportWatcher() = default;
    virtual void areastarted(const farearec& area) = 0;
    // files and bytes: the area's own, as imported (or as a dry run would).
    virtual void areadone(const farearec& area, AreaOutcome outcome, int64_t files, int64_t bytes) = 0;
    virtual void filecounted(int64_t cdfiles, int64_t cdbytes) = 0;
    // Before areadone for an area already there: its .FA holds `records`
    // that an older import wrote and no import writes now.
    virtual void areaholdsstale(const farearec& area, int64_t records) {
        (void)area;
        (void)records;
    }
    // Before areadone for an area already there: `files` of the files its
    // list names were not on the CD when it was imported (their records
    // have no size and no date).
    virtual void areamissedfiles(const farearec& area, int64_t files) {
        (void)area;
        (void)files;
    }
};

struct ImportMode {
    bool skipimported = false;  // leave out areas already in the file base
    // Asked at each area already there, when set: true imports it again.
    std::function<bool()> importagain;
    ImportWatcher* watcher = nullptr;
};

// Makes `mode` the mode of the import run while it lives.
class ImportModeScope {
public:
    explicit ImportModeScope(const ImportMode& mode);
    ~ImportModeScope();
    ImportModeScope(const ImportModeScope&) = delete;
    ImportModeScope& operator=(const ImportModeScope&) = delete;

private:
    const ImportMode* saved;
    std::set<std::string> savedtaken;
};

// The mode of the run in progress; the interactive one outside a run.
const ImportMode& CurrentImportMode();

// A dry run makes no .FA file, so the base names it gives out are kept
// here while the run's mode lives: later areas of the same run take other
// names, as they would.
void TakeAreaFileName(const std::string& fapath);
bool AreaFileNameTaken(const std::string& fapath);
