// The import benchmark: a whole import of a large synthetic CD (formats 0
// and 4, headless, log on), from its folder and from an ISO image of it,
// against the floors: the stat floor (the benchmark's first), the tight
// floor over the folder and the floor over the image. `pelmo /B` is timed
// against the headless import when the program has it. Every run is a
// child process (pelmo_bench_run, pelmo_bench_floor, pelmo) so that its
// peak memory is its own. After the timed runs, each import over CDs with
// twice the files shows whether its peak stays flat. Then the archive
// description search (format 5) over 10,000 zips against format 4 over the
// same files listed in FILES.BBS.
//
//   pelmo_bench [--work=FOLDER] [--dirs=N] [--files=N] [--areas=N] [--program=PELMO] [benchmark flags]
//
// --program names the pelmo whose /B is timed (the one built beside the
// benchmark by default). --areas gives the areas of the CD of many small
// areas whose peaks are compared with those of 1,000 such areas (100,000;
// 0 leaves the comparison out).
//
// The default is 1000 directories of 100 files and nine rounds, each
// running every kind once; the ratios are the medians of the rounds'
// ratios. The CDs and their images are made once in the build folder's
// bench-work/ and kept.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "batchrun.h"
#include "floorplan.h"
#include "support/discbuild.h"
#include "support/synthcd.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct settings {
    fs::path work;  // default: bench-work in the build folder
    synthcdshape shape;
    fs::path runner;    // pelmo_bench_run
    fs::path floors;    // pelmo_bench_floor
    fs::path setup;     // pelmo_bench_setup
    fs::path launcher;  // pelmo_bench_peak
    fs::path program = PELMO_PROGRAM;
    bool batch = false;      // the program has /B
    int core = -1;           // the processor of the one-core runs (--core, default the last one allowed)
    int manyareas = 100000;  // the areas of the CD of many small areas; 0 leaves it out
};
settings options;

struct measurement {
    double seconds = 0;
    long maxrsskb = 0;
    double cpuseconds = 0;  // every thread's, user and system (not for /B)
};
std::map<std::string, std::vector<measurement>> measured;

long TotalFiles(synthcdshape shape) { return static_cast<long>(shape.directories) * shape.filesperdirectory; }

fs::path CDFolder(synthcdshape shape) {
    return options.work / ((shape.archives ? "zips-" : "cd-") + std::to_string(shape.directories) + "x" +
                           std::to_string(shape.filesperdirectory));
}

// Makes the CD once; later runs reuse it.
fs::path EnsureCD(synthcdshape shape) {
    fs::path folder = CDFolder(shape);
    fs::path stamp = folder / "complete";
    if (fs::exists(stamp)) return folder;
    fs::remove_all(folder);
    std::fprintf(stderr, "making the synthetic CD %s (%ld files)...\n", folder.c_str(), TotalFiles(shape));
    MakeSyntheticCD(folder.string(), shape);
    std::ofstream(stamp) << "done\n";
    return folder;
}

// The image of the CD, made once by genisoimage as the tests make theirs.
fs::path EnsureIso(synthcdshape shape) {
    fs::path image = CDFolder(shape);
    image += ".iso";
    if (fs::exists(image)) return image;
    fs::path folder = EnsureCD(shape);
    fs::path part = image;
    part += ".part.iso";
    std::fprintf(stderr, "making the image %s...\n", image.c_str());
    if (!MakeIso(folder, part, "SYNTHCD")) {
        std::fprintf(stderr, "genisoimage failed on %s\n", folder.c_str());
        std::exit(1);
    }
    fs::rename(part, image);
    return image;
}

fs::path RunFolder() { return options.work / "run"; }

// Each run starts with nothing of the run before left to write back: the
// files a run writes (some 30 MB on the large CD) and removes would else be
// written back while the next run is timed, which swung a run's time by a
// third from one run to the next.
void FreshRunFolder() {
    fs::remove_all(RunFolder());
    fs::create_directories(RunFolder());
    sync();
}

// Runs `start` with this thread, and so the child it starts, on one
// processor alone (0 or more), and on every allowed one after.
template <typename Start>
void PinnedTo(int core, Start start) {
    cpu_set_t allowed;
    bool pinned = core >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (pinned) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) {
            std::fprintf(stderr, "cannot run on processor %d alone\n", core);
            std::exit(1);
        }
    }
    start();
    if (pinned) sched_setaffinity(0, sizeof allowed, &allowed);
}

// `arguments` starts with the program; the result file is added. With
// `core` the child runs on that processor alone.
measurement RunChild(std::vector<std::string> arguments, int core = -1) {
    FreshRunFolder();
    fs::path result = options.work / "result";
    fs::remove(result);
    arguments.push_back(result.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    PinnedTo(core, [&] {
        if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            std::exit(1);
        }
    });
    int status = 0;
    waitpid(child, &status, 0);
    measurement taken;
    std::ifstream in(result);
    std::string word;
    while (in >> word) {
        if (word == "seconds") in >> taken.seconds;
        if (word == "cpu_seconds") in >> taken.cpuseconds;
        if (word == "maxrss_kb") in >> taken.maxrsskb;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || taken.seconds <= 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", arguments[0].c_str(), arguments[1].c_str(), status);
        std::exit(1);
    }
    return taken;
}

std::vector<std::string> ImportArguments(const fs::path& cd, int format) {
    return {options.runner.string(), "import", cd.string(), RunFolder().string(), std::to_string(format)};
}

// Imports the CD (a folder or an image) once and writes down what the
// import wrote, area by area, for the floors to write the same amount.
fs::path MakePlan(const fs::path& cd, int format, const std::string& name, int expected = options.shape.directories) {
    RunChild(ImportArguments(cd, format));
    fs::path plan = options.work / ("plan-" + name);
    std::size_t areas = WriteFloorPlan(RunFolder().string(), plan.string());
    if (areas != static_cast<std::size_t>(expected))
        std::fprintf(stderr, "warning: the import of %s made %zu areas, %d expected\n", cd.c_str(), areas, expected);
    return plan;
}

std::vector<std::string> FloorArguments(const char* mode, const fs::path& cd, const fs::path& plan, int format) {
    return {options.floors.string(), mode, cd.string(), RunFolder().string(), plan.string(), std::to_string(format)};
}

// pelmo_bench_setup writes definition 1 reading format 0 and 2 reading format 4.
int BatchDefinition(int format) { return format == 0 ? 1 : 2; }

measurement RunBatchChild(const fs::path& cd, int definition) {
    FreshRunFolder();
    batchrun run = RunBatch({options.program.string(), options.setup.string(), options.launcher.string()}, cd.string(),
                            RunFolder().string(), definition);
    if (run.status != 0) {
        std::fprintf(stderr, "pelmo /B E: %d failed (status %d)\n", definition, run.status);
        std::exit(1);
    }
    return {run.seconds, run.maxrsskb};
}

struct kind {
    std::string name;
    std::function<measurement()> run;
};

kind ChildKind(const std::string& name, std::vector<std::string> arguments, int core = -1) {
    return {name, [arguments, core] { return RunChild(arguments, core); }};
}

// One round runs every kind once, each round in another order: a round
// takes a few seconds, and the machine's speed drifts less within it than
// across the whole benchmark, so the ratios are taken round by round.
void MeasureRounds(benchmark::State& state, const std::vector<kind>& kinds) {
    std::size_t round = 0;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const kind& next = kinds[(round + i) % kinds.size()];
            measurement taken = next.run();
            measured[next.name].push_back(taken);
            state.counters[next.name + "_s"] = taken.seconds;
            total += taken.seconds;
        }
        state.SetIterationTime(total);
        ++round;
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median over the rounds of a kind's time (or processor time)
// against the floor's.
double MedianRatio(const std::string& name, const std::string& base, double measurement::*of = &measurement::seconds) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < measured[name].size() && round < measured[base].size(); ++round)
        ratios.push_back(measured[name][round].*of / measured[base][round].*of);
    return Median(ratios);
}

double MedianSeconds(const std::string& name, double measurement::*of = &measurement::seconds) {
    std::vector<double> times;
    for (const measurement& taken : measured[name]) times.push_back(taken.*of);
    return Median(times);
}

long PeakKB(const std::string& name) {
    long peak = 0;
    for (const measurement& taken : measured[name]) peak = std::max(peak, taken.maxrsskb);
    return peak;
}

bool Verdict(const char* what, double value, double limit, const char* unit) {
    bool met = value <= limit;
    std::printf("  %-54s %8.3f%s (target <= %.2f%s)  %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
    return met;
}

int LastAllowedCore() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    int last = 0;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed)) last = core;
    return last;
}

void ParseOwnFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag.rfind("--work=", 0) == 0)
            options.work = flag.substr(7);
        else if (flag.rfind("--dirs=", 0) == 0)
            options.shape.directories = std::atoi(flag.c_str() + 7);
        else if (flag.rfind("--files=", 0) == 0)
            options.shape.filesperdirectory = std::atoi(flag.c_str() + 8);
        else if (flag.rfind("--areas=", 0) == 0)
            options.manyareas = std::atoi(flag.c_str() + 8);
        else if (flag.rfind("--program=", 0) == 0)
            options.program = fs::absolute(flag.substr(10));
        else if (flag.rfind("--core=", 0) == 0)
            options.core = std::atoi(flag.c_str() + 7);
        else {
            std::fprintf(stderr, "unknown flag %s\n", argv[i]);
            std::exit(2);
        }
    }
    fs::path here = fs::canonical("/proc/self/exe").parent_path();
    options.runner = here / "pelmo_bench_run";
    options.floors = here / "pelmo_bench_floor";
    options.setup = here / "pelmo_bench_setup";
    options.launcher = here / "pelmo_bench_peak";
    options.work = options.work.empty() ? here.parent_path() / "bench-work" : fs::absolute(options.work);
    if (options.core < 0) options.core = LastAllowedCore();
}

// The small folders: as many directories of 10 files each.
synthcdshape SmallShape() { return {options.shape.directories, 10}; }

// Every kind of a round: the floors (the tight floor also on one processor
// alone, and with its stats on as many threads as the import's), the
// imports of the CD's folder (also on one processor, and of a CD of small
// folders) and of its image, and /B when the program has it.
std::vector<kind> RoundKinds(const fs::path& cd, const fs::path& image) {
    std::vector<kind> kinds;
    fs::path small = EnsureCD(SmallShape());
    for (int format : {0, 4}) {
        std::string f = std::to_string(format);
        fs::path folderplan = MakePlan(cd, format, "folder" + f);
        fs::path imageplan = MakePlan(image, format, "iso" + f);
        fs::path smallplan = MakePlan(small, format, "small" + f);
        if (format == 0)
            kinds.push_back(ChildKind("stat_floor", {options.runner.string(), "statfloor", cd.string(),
                                                     RunFolder().string(), folderplan.string()}));
        kinds.push_back(ChildKind("tight_floor" + f, FloorArguments("tight", cd, folderplan, format)));
        kinds.push_back(ChildKind("parallel_floor" + f, FloorArguments("parallel", cd, folderplan, format)));
        kinds.push_back(ChildKind("import_format" + f, ImportArguments(cd, format)));
        kinds.push_back(ChildKind("one_core_floor" + f, FloorArguments("tight", cd, folderplan, format), options.core));
        kinds.push_back(ChildKind("one_core_import" + f, ImportArguments(cd, format), options.core));
        kinds.push_back(ChildKind("small_floor" + f, FloorArguments("tight", small, smallplan, format)));
        kinds.push_back(ChildKind("small_import" + f, ImportArguments(small, format)));
        kinds.push_back(ChildKind("iso_floor" + f, FloorArguments("iso", image, imageplan, format)));
        kinds.push_back(ChildKind("iso_format" + f, ImportArguments(image, format)));
        int definition = BatchDefinition(format);
        if (options.batch)
            kinds.push_back({"batch_format" + f, [cd, definition] { return RunBatchChild(cd, definition); }});
    }
    return kinds;
}

struct growth {
    std::string name;
    long base = 0, moredirs = 0, morefiles = 0;
};

// Twice the files, once as twice the directories and once as twice the
// files in each: no import's peak may follow.
std::vector<growth> MeasureGrowths() {
    synthcdshape moredirs{options.shape.directories * 2, options.shape.filesperdirectory};
    synthcdshape morefiles{options.shape.directories, options.shape.filesperdirectory * 2};
    auto cdof = [](synthcdshape wanted, bool iso) { return iso ? EnsureIso(wanted) : EnsureCD(wanted); };
    std::vector<growth> growths;
    for (int format : {0, 4}) {
        std::string f = std::to_string(format);
        for (bool iso : {false, true}) {
            std::string name = (iso ? "iso_format" : "import_format") + f;
            growths.push_back({name, PeakKB(name), RunChild(ImportArguments(cdof(moredirs, iso), format)).maxrsskb,
                               RunChild(ImportArguments(cdof(morefiles, iso), format)).maxrsskb});
        }
        if (options.batch) {
            int definition = BatchDefinition(format);
            growths.push_back({"batch_format" + f, PeakKB("batch_format" + f),
                               RunBatchChild(EnsureCD(moredirs), definition).maxrsskb,
                               RunBatchChild(EnsureCD(morefiles), definition).maxrsskb});
        }
    }
    return growths;
}

void PrintFigures(const std::vector<kind>& kinds, const std::vector<growth>& growths, const std::string& nobatch) {
    long files = TotalFiles(options.shape);
    std::printf("\nImport of %d directories x %d files (%ld files), median of %zu rounds:\n", options.shape.directories,
                options.shape.filesperdirectory, files, measured["stat_floor"].size());
    for (const kind& each : kinds) {
        const std::string& name = each.name;
        long counted = name.rfind("small_", 0) == 0 ? TotalFiles(SmallShape()) : files;
        std::printf("  %-18s %8.3f s  cpu %7.3f s  %9.0f files/s  peak %6.2f MB\n", name.c_str(), MedianSeconds(name),
                    MedianSeconds(name, &measurement::cpuseconds), static_cast<double>(counted) / MedianSeconds(name),
                    static_cast<double>(PeakKB(name)) / 1024.0);
    }
    std::printf("  (one_core_*: on processor %d alone; small_*: %d directories of 10 files)\n", options.core,
                options.shape.directories);
    if (!options.batch) std::printf("  pelmo /B: skipped, %s\n", nobatch.c_str());
    for (const growth& each : growths)
        std::printf("  peak of %-14s %6.2f MB, twice the directories %6.2f MB, twice the files per directory "
                    "%6.2f MB\n",
                    each.name.c_str(), static_cast<double>(each.base) / 1024.0,
                    static_cast<double>(each.moredirs) / 1024.0, static_cast<double>(each.morefiles) / 1024.0);
}

double LargestGrowth(const std::vector<growth>& growths, long growth::*grown) {
    double largest = -100;
    for (const growth& each : growths)
        largest =
            std::max(largest, 100.0 * static_cast<double>(each.*grown - each.base) / static_cast<double>(each.base));
    return largest;
}

bool MeetsTargets(const std::vector<kind>& kinds, const std::vector<growth>& growths) {
    std::puts("Targets:");
    bool met = true;
    met &= Verdict("format 0 import / stat floor", MedianRatio("import_format0", "stat_floor"), 1.5, "x");
    met &= Verdict("format 4 import / stat floor", MedianRatio("import_format4", "stat_floor"), 1.5, "x");
    met &= Verdict("format 0 import / tight floor", MedianRatio("import_format0", "tight_floor0"), 1.2, "x");
    met &= Verdict("format 4 import / tight floor", MedianRatio("import_format4", "tight_floor4"), 1.2, "x");
    for (const char* f : {"0", "4"}) {
        std::string format = std::string("format ") + f;
        met &= Verdict((format + " import / parallel floor").c_str(),
                       MedianRatio(std::string("import_format") + f, std::string("parallel_floor") + f), 1.15, "x");
        met &= Verdict(
            (format + " import / tight floor, processor time").c_str(),
            MedianRatio(std::string("import_format") + f, std::string("tight_floor") + f, &measurement::cpuseconds),
            1.15, "x");
        met &= Verdict((format + " import / tight floor, one processor").c_str(),
                       MedianRatio(std::string("one_core_import") + f, std::string("one_core_floor") + f), 1.1, "x");
        met &= Verdict((format + " import / tight floor, folders of 10 files").c_str(),
                       MedianRatio(std::string("small_import") + f, std::string("small_floor") + f), 1.15, "x");
    }
    met &= Verdict("ISO import, format 0 / ISO floor", MedianRatio("iso_format0", "iso_floor0"), 1.5, "x");
    met &= Verdict("ISO import, format 4 / ISO floor", MedianRatio("iso_format4", "iso_floor4"), 1.5, "x");
    if (options.batch) {
        met &=
            Verdict("pelmo /B, format 0 / headless import", MedianRatio("batch_format0", "import_format0"), 1.05, "x");
        met &=
            Verdict("pelmo /B, format 4 / headless import", MedianRatio("batch_format4", "import_format4"), 1.05, "x");
    }
    long peak = 0;
    for (const kind& each : kinds) peak = std::max(peak, PeakKB(each.name));
    met &= Verdict("peak memory, every run", static_cast<double>(peak) / 1024.0, 16.0, " MB");
    met &=
        Verdict("peak growth, twice the directories (largest)", LargestGrowth(growths, &growth::moredirs), 10.0, "%");
    met &= Verdict("peak growth, twice the files (largest)", LargestGrowth(growths, &growth::morefiles), 10.0, "%");
    return met;
}

// Many small areas: the peaks of the imports (formats 0 and 4, headless
// and /B) over a CD of `manyareas` directories of 10 files against the
// same over 1,000 of them. What a run holds for each area it has imported
// (the FA folder's listing, the CD root's, the list of every directory of
// format 4) shows here, where twice the directories of 100 files hide it.
constexpr synthcdshape fewareas{1000, 10};

struct areapeaks {
    std::string name;
    long few = 0, many = 0;
};

std::vector<areapeaks> MeasureManyAreas() {
    std::vector<areapeaks> peaks;
    if (options.manyareas <= 0) return peaks;
    fs::path few = EnsureCD(fewareas);
    fs::path many = EnsureCD({options.manyareas, fewareas.filesperdirectory});
    for (int format : {0, 4}) {
        std::string f = std::to_string(format);
        peaks.push_back({"import_format" + f, RunChild(ImportArguments(few, format)).maxrsskb,
                         RunChild(ImportArguments(many, format)).maxrsskb});
        if (!options.batch) continue;
        int definition = BatchDefinition(format);
        peaks.push_back(
            {"batch_format" + f, RunBatchChild(few, definition).maxrsskb, RunBatchChild(many, definition).maxrsskb});
    }
    return peaks;
}

bool ManyAreasMeetTargets(const std::vector<areapeaks>& peaks) {
    if (peaks.empty()) return true;
    std::printf("\nPeaks, %d directories of %d files against %d of them:\n", options.manyareas,
                fewareas.filesperdirectory, fewareas.directories);
    for (const areapeaks& each : peaks)
        std::printf("  %-16s %6.2f MB against %6.2f MB (%+.1f%%)\n", each.name.c_str(),
                    static_cast<double>(each.many) / 1024.0, static_cast<double>(each.few) / 1024.0,
                    100.0 * static_cast<double>(each.many - each.few) / static_cast<double>(each.few));
    std::puts("Targets:");
    bool met = true;
    for (const areapeaks& each : peaks) {
        std::string what = each.name + ", " + std::to_string(options.manyareas) + " areas";
        met &= Verdict((what + ": peak").c_str(), static_cast<double>(each.many) / 1024.0, 16.0, " MB");
        met &= Verdict((what + ": growth").c_str(),
                       100.0 * static_cast<double>(each.many - each.few) / static_cast<double>(each.few), 10.0, "%");
    }
    return met;
}

// The archive description search: 10,000 zips with a FILE_ID.DIZ each in
// 100 folders, against format 4 reading the same descriptions from each
// folder's FILES.BBS.
constexpr synthcdshape zipshape{100, 100, true};

// The zip floor (zipfloor.cpp) writes what format 5 wrote.
std::vector<kind> ArchiveKinds() {
    fs::path zips = EnsureCD(zipshape);
    fs::path plan = MakePlan(zips, 5, "zips5", zipshape.directories);
    return {ChildKind("zips_format4", ImportArguments(zips, 4)), ChildKind("zips_format5", ImportArguments(zips, 5)),
            ChildKind("zip_floor", FloorArguments("zip", zips, plan, 5))};
}

growth MeasureArchiveGrowth() {
    synthcdshape moredirs{zipshape.directories * 2, zipshape.filesperdirectory, true};
    synthcdshape morefiles{zipshape.directories, zipshape.filesperdirectory * 2, true};
    return {"zips_format5", PeakKB("zips_format5"), RunChild(ImportArguments(EnsureCD(moredirs), 5)).maxrsskb,
            RunChild(ImportArguments(EnsureCD(morefiles), 5)).maxrsskb};
}

bool ArchiveFiguresMeetTargets(const growth& grown) {
    long files = TotalFiles(zipshape);
    std::printf("\nArchive descriptions, %d directories x %d zips (%ld files), median of %zu rounds:\n",
                zipshape.directories, zipshape.filesperdirectory, files, measured["zips_format5"].size());
    for (const char* name : {"zips_format4", "zips_format5", "zip_floor"})
        std::printf("  %-16s %8.3f s  %9.0f files/s  peak %6.2f MB\n", name, MedianSeconds(name),
                    static_cast<double>(files) / MedianSeconds(name), static_cast<double>(PeakKB(name)) / 1024.0);
    std::printf("  peak of zips_format5, twice the directories %6.2f MB, twice the zips per directory %6.2f MB\n",
                static_cast<double>(grown.moredirs) / 1024.0, static_cast<double>(grown.morefiles) / 1024.0);
    std::puts("Targets:");
    bool met = Verdict("format 5 on zips / format 4 on their FILES.BBS", MedianRatio("zips_format5", "zips_format4"),
                       2.0, "x");
    met &= Verdict("format 5 on zips / zip floor", MedianRatio("zips_format5", "zip_floor"), 1.5, "x");
    met &= Verdict("format 5 peak memory", static_cast<double>(grown.base) / 1024.0, 16.0, " MB");
    met &= Verdict("format 5 peak growth, twice the directories", LargestGrowth({grown}, &growth::moredirs), 10.0, "%");
    met &= Verdict("format 5 peak growth, twice the zips", LargestGrowth({grown}, &growth::morefiles), 10.0, "%");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    // Nine rounds: times on a shared machine drift by tens of percent
    // within a minute, and the median of nine ratios taken round by round
    // stands still where medians of times do not.
    std::string repetitions = "--benchmark_repetitions=9";
    arguments.insert(arguments.begin() + 1, repetitions.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    ParseOwnFlags(count, arguments.data());
    fs::create_directories(options.work);

    fs::path cd = EnsureCD(options.shape);
    fs::path image = EnsureIso(options.shape);
    std::string nobatch;
    options.batch = BatchAvailable(options.program.string(), nobatch);
    std::vector<kind> kinds = RoundKinds(cd, image);
    benchmark::RegisterBenchmark("round", [kinds](benchmark::State& state) { MeasureRounds(state, kinds); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    std::vector<kind> archivekinds = ArchiveKinds();
    benchmark::RegisterBenchmark("archive_round",
                                 [archivekinds](benchmark::State& state) { MeasureRounds(state, archivekinds); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<growth> growths = MeasureGrowths();
    growth archivegrowth = MeasureArchiveGrowth();
    std::vector<areapeaks> manyareas = MeasureManyAreas();
    PrintFigures(kinds, growths, nobatch);
    bool met = MeetsTargets(kinds, growths);
    met = ArchiveFiguresMeetTargets(archivegrowth) && met;
    met = ManyAreasMeetTargets(manyareas) && met;
    return met ? 0 : 1;
}
