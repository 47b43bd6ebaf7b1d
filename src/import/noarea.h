// A run that finds no area on the CD: neither one imported nor one
// imported before. A definition that does not fit the CD would otherwise
// report 0 areas and succeed for ever; the run names what it looked for
// and where, as an error.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"
#include "import/importmode.h"

// Counts the areas a run found (imported, or there already) and passes
// every word on to the watcher the run was given.
class AreaFinder : public ImportWatcher {
public:
    explicit AreaFinder(ImportWatcher* passon) : next(passon) {}
    void areastarted(const farearec& area) override;
    void areadone(const farearec& area, AreaOutcome outcome, int64_t files, int64_t bytes) override;
    void areaholdsstale(const farearec& area, int64_t records) override;
    void areamissedfiles(const farearec& area, int64_t files) override;
    void filecounted(int64_t cdfiles, int64_t cdbytes) override;
    bool foundany() const { return found > 0; }

private:
    ImportWatcher* next;
    int64_t found = 0;
};

// What the definition's reader looked for on drive `drive`, said as what
// was missing: "no DIRS.TXT in F:\", "F:\DIRS.TXT names no area".
std::string NoAreaFound(const node& definition, char drive);
