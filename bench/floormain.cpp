// The tight floors, each run in a process of its own so that its peak
// memory is its own:
//
//   pelmo_bench_floor tight CD OUT PLAN FORMAT RESULT   a CD in a folder
//   pelmo_bench_floor parallel CD OUT PLAN FORMAT RESULT   the same, its stats
//                                on as many threads as the import's
//   pelmo_bench_floor iso IMAGE OUT PLAN FORMAT RESULT  a CD image (.iso)
//   pelmo_bench_floor zip CD OUT PLAN 5 RESULT          the zips of a CD in a folder
//   pelmo_bench_floor plan OUT PLAN     writes down what an import wrote in OUT
//
// PLAN is what the import of the same CD and format wrote (floorplan.h);
// OUT is an empty folder that receives the same files; FORMAT is 0 (the
// area list) or 4 (the recursive search). RESULT as runresult.h says.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "floorplan.h"
#include "isofloor.h"
#include "runresult.h"
#include "statpool.h"
#include "tightfloor.h"
#include "zipfloor.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "plan") {
        WriteFloorPlan(std::filesystem::absolute(argv[2]).string(), argv[3]);
        return 0;
    }
    if (argc != 7) {
        std::fputs("usage: pelmo_bench_floor tight|parallel|iso|zip CD OUT PLAN FORMAT RESULT\n"
                   "       pelmo_bench_floor plan OUT PLAN\n",
                   stderr);
        return 2;
    }
    std::string mode = argv[1];
    std::string cd = std::filesystem::absolute(argv[2]).string();
    std::string out = std::filesystem::absolute(argv[3]).string();
    floorplan plan = ReadFloorPlan(argv[4]);
    int format = std::atoi(argv[5]);
    double seconds = 0;
    double cpubefore = ProcessorSeconds();
    if (mode == "tight")
        seconds = RunTightFloor(cd, out, plan, format);
    else if (mode == "parallel")
        seconds = RunTightFloor(cd, out, plan, format, statpool::ImportThreads());
    else if (mode == "iso")
        seconds = RunIsoFloor(cd, out, plan, format);
    else if (mode == "zip")
        seconds = RunZipFloor(cd, out, plan);
    else
        return 2;
    WriteRunResult(argv[6], seconds, ProcessorSeconds() - cpubefore);
    return 0;
}
