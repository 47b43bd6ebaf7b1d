// pelmo /B, the program's own batch import, measured as a whole process:
// from its start to its end, as a script running it sees it.
#pragma once

#include <string>

struct batchrun {
    double seconds = 0;
    long maxrsskb = 0;
    int status = -1;  // the exit status, -1 when it did not exit
};

// Whether `program /?` lists the /B switch; `why` says why not.
bool BatchAvailable(const std::string& program, std::string& why);

// Prepares `out` with `setup` (pelmo_bench_setup CD OUT), then runs
// `program /B E: DEFINITION` in it with C: mapped to `out` and E: to `cd`
// (a folder or an .iso), its output thrown away.
batchrun RunBatch(const std::string& program, const std::string& setup, const std::string& cd, const std::string& out,
                  int definition);
