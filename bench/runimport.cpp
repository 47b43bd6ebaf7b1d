// One measured run for the benchmarks, in a process of its own so that its
// peak memory is its own: either a whole import of a CD (headless, or with
// the terminal presenter started), or the stat floor: the first floor of
// the benchmark, one stat by path per listed file through stdio.
//
//   pelmo_bench_run import CD OUT FORMAT [--terminal] RESULT
//   pelmo_bench_run statfloor CD OUT PLAN RESULT
//
// CD is a folder made by pelmo_gencd, or an image of one (.iso); OUT is an
// empty folder that becomes drive C: (Telegard's data path C:\DATA\, the FA
// folder C:\FA\, the log). PLAN and RESULT as floorplan.h and runresult.h
// say.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"
#include "floorplan.h"
#include "floorsync.h"
#include "import/import.h"
#include "import/logfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/terminal.h"
#include "runresult.h"
#include "support/importsetup.h"
#include "ui/display.h"

namespace {

using Clock = std::chrono::steady_clock;

double RunImport(const std::string& cd, const std::string& out, int format, bool terminal) {
    genconfigstruct config = ImportConfig();
    node definition = SynthDefinition(format);
    // The archive description search reads the descriptions inside the
    // zips: with FILES.BBS named, the list would describe every file.
    if (format == 5) definition.descfile[0] = 0;
    MapImportDrives(cd, out);
    if (terminal && !terminal_start()) {
        std::fputs("pelmo_bench_run: --terminal needs a terminal\n", stderr);
        std::exit(2);
    }
    ScreenInit();
    t_clrscr();
    node* current = &definition;
    Clock::time_point start = Clock::now();
    {
        Logfile log(&config);
        Import(current, 'E', &config, log);
        log.close();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (terminal) terminal_shutdown();
    return seconds;
}

// --- The stat floor ---------------------------------------------------------
// What any import has to do, done as plainly as the C library allows: read
// the area list and each description list once, stat every listed file by
// its exact name on disk, and write as many bytes as the import wrote, in
// the same files, one record per file.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Writes `count` bytes of `block` (repeated as needed).
void Emit(std::FILE* file, const std::vector<char>& block, long count) {
    while (count > 0) {
        std::size_t part = static_cast<std::size_t>(std::min<long>(count, static_cast<long>(block.size())));
        std::fwrite(block.data(), 1, part, file);
        count -= static_cast<long>(part);
    }
}

void FloorArea(const std::string& cd, const std::string& fa, const floorarea& area, std::FILE* fareas,
               const std::vector<char>& block) {
    std::string folder = cd + "/" + Lower(area.name) + "/";
    std::FILE* list = std::fopen((folder + "files.bbs").c_str(), "r");
    std::FILE* records = std::fopen((fa + area.name + ".FA").c_str(), "ab");
    std::FILE* texts = std::fopen((fa + area.name + ".FAD").c_str(), "ab");
    if (list == nullptr || records == nullptr || texts == nullptr) std::exit(4);
    long files = area.fabytes / 93;
    long pertext = files > 0 ? area.fadbytes / files : 0;
    char* line = nullptr;
    std::size_t capacity = 0;
    long written = 0;
    while (getline(&line, &capacity, list) > 0) {
        if (line[0] == ' ' || line[0] == '\r' || line[0] == '\n') continue;
        std::size_t namelength = std::strcspn(line, " \r\n");
        std::string name = Lower(std::string(line, namelength));
        struct stat info {};
        stat((folder + name).c_str(), &info);
        unsigned char record[93] = {};
        std::memcpy(record + 19, &info.st_size, 4);
        std::memcpy(record + 27, &info.st_mtime, 4);
        std::fwrite(record, 1, sizeof record, records);
        Emit(texts, block, pertext);
        ++written;
    }
    Emit(texts, block, area.fadbytes - pertext * written);
    std::free(line);
    unsigned char arearecord[411] = {};
    std::fwrite(arearecord, 1, sizeof arearecord, fareas);
    std::fclose(list);
    std::fclose(records);
    std::fclose(texts);
}

double RunStatFloor(const std::string& cd, const std::string& out, const char* planpath) {
    floorplan plan = ReadFloorPlan(planpath);
    MapImportDrives(cd, out);
    std::vector<char> block(4096, 'x');
    std::string fa = out + "/fa/";
    Clock::time_point start = Clock::now();
    std::FILE* arealist = std::fopen((cd + "/dirs.txt").c_str(), "r");
    std::FILE* fareas = std::fopen((out + "/data/FAREAS.DAT").c_str(), "ab");
    std::FILE* log = std::fopen((out + "/PELMO.LOG").c_str(), "ab");
    if (arealist == nullptr || fareas == nullptr || log == nullptr) std::exit(4);
    char line[256];
    std::size_t next = 0;
    while (std::fgets(line, sizeof line, arealist) != nullptr && next < plan.areas.size())
        FloorArea(cd, fa, plan.areas[next++], fareas, block);
    Emit(log, block, plan.logbytes);
    std::fclose(arealist);
    std::fclose(fareas);
    std::fclose(log);
    SyncWritten(out);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int Usage() {
    std::fputs("usage: pelmo_bench_run import CD OUT FORMAT [--terminal] RESULT\n"
               "       pelmo_bench_run statfloor CD OUT PLAN RESULT\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return Usage();
    std::string mode = argv[1];
    std::string cd = std::filesystem::absolute(argv[2]).string();
    std::string out = std::filesystem::absolute(argv[3]).string();
    const char* result = argv[argc - 1];
    double seconds = 0;
    double cpubefore = ProcessorSeconds();
    if (mode == "import") {
        bool terminal = argc == 7 && std::strcmp(argv[5], "--terminal") == 0;
        seconds = RunImport(cd, out, std::atoi(argv[4]), terminal);
    } else if (mode == "statfloor") {
        seconds = RunStatFloor(cd, out, argv[4]);
    } else {
        return Usage();
    }
    WriteRunResult(result, seconds, ProcessorSeconds() - cpubefore);
    return 0;
}
