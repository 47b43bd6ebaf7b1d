// pelmo /B, the program's own batch import, measured as a whole process:
// from its start to its end, as a script running it sees it.
#pragma once

#include <string>

struct batchrun {
    double seconds = 0;
    long maxrsskb = 0;  // its own peak, as the launcher measured it
    int status = -1;    // the exit status, -1 when it did not exit
};

// Whether `program /?` lists the /B switch; `why` says why not.
bool BatchAvailable(const std::string& program, std::string& why);

// The programs a batch run needs: pelmo, pelmo_bench_setup and
// pelmo_bench_peak, the launcher that measures pelmo's own peak.
struct batchtools {
    std::string program;
    std::string setup;
    std::string launcher;
};

// Prepares `out` with `setup` (pelmo_bench_setup CD OUT), then runs
// `program /B E: DEFINITION` in it, through the launcher, with C: mapped
// to `out` and E: to `cd` (a folder or an .iso), its output thrown away.
batchrun RunBatch(const batchtools& tools, const std::string& cd, const std::string& out, int definition);
