// What a batch import shows: one plain line per area on standard output
// ("+ " imported, "= " already there), a summary line, every "! " and "* "
// line of the log on standard error, and, only when standard error is a
// terminal, a progress line redrawn in place there.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "import/importmode.h"

class BatchReport : public ImportWatcher {
public:
    // dryrun: the lines say what would be imported, with the base names.
    BatchReport(std::FILE* out, std::FILE* err, bool dryrun);
    ~BatchReport() override;
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    void areastarted(const farearec& area) override;
    void areadone(const farearec& area, AreaOutcome outcome, int64_t files, int64_t bytes) override;
    void filecounted(int64_t cdfiles, int64_t cdbytes) override;
    void areaholdsstale(const farearec& area, int64_t records) override;
    void areamissedfiles(const farearec& area, int64_t files) override;

    // A line on standard output / standard error, in the locale's
    // character set.
    void line(const std::string& cp437);
    void problem(const std::string& cp437);
    void summary(int32_t errors);

    int64_t imported() const { return areas; }

private:
    void progress(bool now);
    std::string cleanupremark(const farearec& area) const;
    void clearprogress();

    std::FILE* out;
    std::FILE* err;
    bool dryrun;
    bool showprogress;
    int64_t areas = 0, files = 0, skipped = 0;
    int64_t bytes = 0;
    int64_t cdfiles = 0;
    std::string current;
    // For the next "= " line: what the area there holds that the sysop may
    // want to clean up.
    int64_t stalerecords = 0, missedfiles = 0;
    std::size_t shownwidth = 0;
    std::chrono::steady_clock::time_point lastdrawn{};
};
