// The import benchmark: a whole import of a large synthetic CD (formats 0
// and 4, headless, log on) against the I/O floor, each run in a child
// process (pelmo_bench_run) so that its peak memory is its own; and the
// archive description search (format 5) over 10,000 zips against format 4
// over the same files listed in FILES.BBS. After the timed runs, the same
// imports over CDs with twice the files show whether the peak stays flat.
//
//   pelmo_bench [--work=FOLDER] [--dirs=N] [--files=N] [benchmark flags]
//
// The default is 1000 directories of 100 files and nine rounds, each
// running the floor and both imports once; the ratios are the medians of
// the rounds' ratios. The CDs are made once in the build folder's
// bench-work/ and kept.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/synthcd.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct settings {
    fs::path work;  // default: bench-work in the build folder
    synthcdshape shape;
    fs::path runner;
};
settings options;

struct measurement {
    double seconds = 0;
    long maxrsskb = 0;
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

measurement RunChild(std::vector<std::string> arguments) {
    fs::path out = options.work / "run";
    fs::remove_all(out);
    fs::create_directories(out);
    fs::path result = options.work / "result";
    fs::remove(result);
    arguments.insert(arguments.begin(), options.runner.string());
    arguments.push_back(result.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    measurement taken;
    std::ifstream in(result);
    std::string word;
    while (in >> word) {
        if (word == "seconds") in >> taken.seconds;
        if (word == "maxrss_kb") in >> taken.maxrsskb;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || taken.seconds <= 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", arguments[1].c_str(), status);
        std::exit(1);
    }
    return taken;
}

std::vector<std::string> ImportArguments(const fs::path& cd, int format) {
    return {"import", cd.string(), (options.work / "run").string(), std::to_string(format)};
}

long FileSize(const fs::path& path) {
    std::error_code error;
    auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

// Imports the CD once and writes down what the import wrote, area by area,
// for the floor to write the same amount.
fs::path MakeManifest(const fs::path& cd) {
    RunChild(ImportArguments(cd, 0));
    fs::path out = options.work / "run";
    fs::path manifest = options.work / "manifest";
    std::ofstream list(manifest);
    for (int directory = 0; directory < options.shape.directories; ++directory) {
        std::string name = SynthDirectoryName(directory);
        list << name << ' ' << FileSize(out / "fa" / (name + ".FA")) << ' ' << FileSize(out / "fa" / (name + ".FAD"))
             << '\n';
    }
    long fareas = FileSize(out / "data" / "FAREAS.DAT");
    list << "fareas " << fareas << "\nlog " << FileSize(out / "PELMO.LOG") << '\n';
    if (fareas != 411L * options.shape.directories)
        std::fprintf(stderr, "warning: the import wrote %ld bytes of FAREAS.DAT, %ld expected\n", fareas,
                     411L * options.shape.directories);
    return manifest;
}

struct kind {
    std::string name;
    std::vector<std::string> arguments;
};

// One round runs every kind once, each round in another order: a round
// takes a few seconds, and the machine's speed drifts less within it than
// across the whole benchmark, so the ratios are taken round by round.
void MeasureRounds(benchmark::State& state, const std::vector<kind>& kinds) {
    std::size_t round = 0;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const kind& next = kinds[(round + i) % kinds.size()];
            measurement taken = RunChild(next.arguments);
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

// The median over the rounds of a kind's time against the floor's.
double MedianRatio(const std::string& name, const std::string& base) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < measured[name].size() && round < measured[base].size(); ++round)
        ratios.push_back(measured[name][round].seconds / measured[base][round].seconds);
    return Median(ratios);
}

double MedianSeconds(const std::string& name) {
    std::vector<double> times;
    for (const measurement& taken : measured[name]) times.push_back(taken.seconds);
    return Median(times);
}

long PeakKB(const std::string& name) {
    long peak = 0;
    for (const measurement& taken : measured[name]) peak = std::max(peak, taken.maxrsskb);
    return peak;
}

bool Verdict(const char* what, double value, double limit, const char* unit) {
    bool met = value <= limit;
    std::printf("  %-44s %8.3f%s (target <= %.2f%s)  %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
    return met;
}

void ParseOwnFlags(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag.rfind("--work=", 0) == 0) options.work = flag.substr(7);
        else if (flag.rfind("--dirs=", 0) == 0) options.shape.directories = std::atoi(flag.c_str() + 7);
        else if (flag.rfind("--files=", 0) == 0) options.shape.filesperdirectory = std::atoi(flag.c_str() + 8);
        else {
            std::fprintf(stderr, "unknown flag %s\n", argv[i]);
            std::exit(2);
        }
    }
    fs::path here = fs::canonical("/proc/self/exe").parent_path();
    options.runner = here / "pelmo_bench_run";
    options.work = options.work.empty() ? here.parent_path() / "bench-work" : fs::absolute(options.work);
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
    fs::path manifest = MakeManifest(cd);
    std::vector<std::string> floor = {"floor", cd.string(), (options.work / "run").string(), manifest.string()};
    std::vector<kind> kinds = {{"io_floor", floor},
                               {"import_format0", ImportArguments(cd, 0)},
                               {"import_format4", ImportArguments(cd, 4)}};
    benchmark::RegisterBenchmark("round", [kinds](benchmark::State& state) { MeasureRounds(state, kinds); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The archive description search: 10,000 zips with a FILE_ID.DIZ each
    // in 100 folders, against format 4 reading the same descriptions from
    // each folder's FILES.BBS.
    synthcdshape zipshape{100, 100, true};
    fs::path zips = EnsureCD(zipshape);
    std::vector<kind> archivekinds = {{"zips_format4", ImportArguments(zips, 4)},
                                      {"zips_format5", ImportArguments(zips, 5)}};
    benchmark::RegisterBenchmark("archive_round",
                                 [archivekinds](benchmark::State& state) { MeasureRounds(state, archivekinds); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Twice the files, once as twice the directories and once as twice the
    // files in each: the peak must not follow.
    synthcdshape moredirs{options.shape.directories * 2, options.shape.filesperdirectory};
    synthcdshape morefiles{options.shape.directories, options.shape.filesperdirectory * 2};
    long basepeak = std::max(PeakKB("import_format0"), PeakKB("import_format4"));
    long moredirspeak = 0;
    long morefilespeak = 0;
    for (int format : {0, 4}) {
        moredirspeak = std::max(moredirspeak, RunChild(ImportArguments(EnsureCD(moredirs), format)).maxrsskb);
        morefilespeak = std::max(morefilespeak, RunChild(ImportArguments(EnsureCD(morefiles), format)).maxrsskb);
    }

    synthcdshape morezipdirs{zipshape.directories * 2, zipshape.filesperdirectory, true};
    synthcdshape morezipfiles{zipshape.directories, zipshape.filesperdirectory * 2, true};
    long zippeak = PeakKB("zips_format5");
    long morezipdirspeak = RunChild(ImportArguments(EnsureCD(morezipdirs), 5)).maxrsskb;
    long morezipfilespeak = RunChild(ImportArguments(EnsureCD(morezipfiles), 5)).maxrsskb;

    double floortime = MedianSeconds("io_floor");
    long files = TotalFiles(options.shape);
    std::printf("\nImport of %d directories x %d files (%ld files), median of %zu rounds:\n",
                options.shape.directories, options.shape.filesperdirectory, files, measured["io_floor"].size());
    std::printf("  %-16s %8.3f s  %9.0f files/s  peak %6.2f MB\n", "I/O floor", floortime,
                static_cast<double>(files) / floortime, static_cast<double>(PeakKB("io_floor")) / 1024.0);
    for (const char* name : {"import_format0", "import_format4"})
        std::printf("  %-16s %8.3f s  %9.0f files/s  peak %6.2f MB\n", name, MedianSeconds(name),
                    static_cast<double>(files) / MedianSeconds(name), static_cast<double>(PeakKB(name)) / 1024.0);
    std::printf("  peak with twice the directories %.2f MB, with twice the files per directory %.2f MB\n",
                static_cast<double>(moredirspeak) / 1024.0, static_cast<double>(morefilespeak) / 1024.0);
    long zipfiles = TotalFiles(zipshape);
    std::printf("Archive descriptions, %d directories x %d zips (%ld files), median of %zu rounds:\n",
                zipshape.directories, zipshape.filesperdirectory, zipfiles, measured["zips_format5"].size());
    for (const char* name : {"zips_format4", "zips_format5"})
        std::printf("  %-16s %8.3f s  %9.0f files/s  peak %6.2f MB\n", name, MedianSeconds(name),
                    static_cast<double>(zipfiles) / MedianSeconds(name), static_cast<double>(PeakKB(name)) / 1024.0);
    std::printf("  format 5 peak with twice the directories %.2f MB, with twice the zips per directory %.2f MB\n",
                static_cast<double>(morezipdirspeak) / 1024.0, static_cast<double>(morezipfilespeak) / 1024.0);
    std::puts("Targets:");
    bool met = true;
    met &= Verdict("format 0 import / I/O floor", MedianRatio("import_format0", "io_floor"), 1.5, "x");
    met &= Verdict("format 4 import / I/O floor", MedianRatio("import_format4", "io_floor"), 1.5, "x");
    met &= Verdict("peak memory", static_cast<double>(basepeak) / 1024.0, 16.0, " MB");
    met &= Verdict("peak growth, twice the directories",
                   100.0 * static_cast<double>(moredirspeak - basepeak) / static_cast<double>(basepeak), 10.0, "%");
    met &= Verdict("peak growth, twice the files per directory",
                   100.0 * static_cast<double>(morefilespeak - basepeak) / static_cast<double>(basepeak), 10.0, "%");
    met &= Verdict("format 5 on zips / format 4 on their FILES.BBS", MedianRatio("zips_format5", "zips_format4"), 2.0,
                   "x");
    met &= Verdict("format 5 peak memory", static_cast<double>(zippeak) / 1024.0, 16.0, " MB");
    met &= Verdict("format 5 peak growth, twice the directories",
                   100.0 * static_cast<double>(morezipdirspeak - zippeak) / static_cast<double>(zippeak), 10.0, "%");
    met &= Verdict("format 5 peak growth, twice the zips per directory",
                   100.0 * static_cast<double>(morezipfilespeak - zippeak) / static_cast<double>(zippeak), 10.0, "%");
    return met ? 0 : 1;
}
