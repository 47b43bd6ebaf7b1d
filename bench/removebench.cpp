// pelmo_bench_remove [AREAS...]: how long pelmo /R takes to remove every
// area of a file base of AREAS areas (default 1000, 5000 and 10000), each
// with its .FA and .FAD. Each size is removed three times from a fresh
// file base; the fastest time is printed. Exits with status 1 when
// removing 10,000 areas or fewer takes 0.5 s or more.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "filebase/remove.h"
#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"
#include "support/importsetup.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t limitareas = 10000;
constexpr double limitseconds = 0.5;
constexpr int tries = 3;

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file base of `areas` areas of one CD, every area with one file.
void MakeFileBase(const fs::path& root, std::size_t areas) {
    fs::remove_all(root);
    fs::create_directories(root);
    MapImportDrives((root / "cd").string(), root.string());
    genconfigstruct config = ImportConfig();
    config.runindex = 0;
    config.logpath[0] = '\0';
    WriteBytes(root / "PELMO.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
    std::string fareas;
    fareas.reserve(areas * sizeof(farearec));
    fbrec file{};
    std::string fa(reinterpret_cast<const char*>(&file), sizeof file);
    for (std::size_t index = 0; index < areas; ++index) {
        std::string number = std::to_string(index);
        std::string base = "A" + std::string(7 - number.size(), '0') + number;
        farearec area{};
        cstringtop(area.name, ("Area " + number).c_str());
        cstringtop(area.filename, base.c_str());
        cstringtop(area.dlpath, ("E:\\" + base + "\\").c_str());
        cstringtop(area.cdlabel, "BENCHCD");
        cstringtop(area.falocation, importfalocation);
        area.flags = 0x08;
        fareas.append(reinterpret_cast<const char*>(&area), sizeof area);
        WriteBytes(root / "fa" / (base + ".FA"), fa);
        WriteBytes(root / "fa" / (base + ".FAD"), std::string(13, 'x'));
    }
    WriteBytes(root / "data" / "FAREAS.DAT", fareas);
    dos_reset();
}

double TimeRemoval() {
    std::string target = "BENCHCD", yes = "/Y";
    std::vector<char*> arguments = {target.data(), yes.data()};
    std::FILE* null = std::fopen("/dev/null", "w");
    auto began = std::chrono::steady_clock::now();
    int status = RemoveAreas(static_cast<int>(arguments.size()), arguments.data(), null, null);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::fclose(null);
    if (status != 0) std::fprintf(stderr, "pelmo /R ended with status %d\n", status);
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int index = 1; index < argc; ++index) sizes.push_back(std::strtoul(argv[index], nullptr, 10));
    if (sizes.empty()) sizes = {1000, 5000, 10000};
    fs::path root = fs::temp_directory_path() / ("pelmo_bench_remove." + std::to_string(getpid()));
    bool missed = false;
    for (std::size_t areas : sizes) {
        double best = 0;
        for (int attempt = 0; attempt < tries; ++attempt) {
            MakeFileBase(root, areas);
            double seconds = TimeRemoval();
            fs::current_path(fs::temp_directory_path());
            if (attempt == 0 || seconds < best) best = seconds;
        }
        bool over = areas <= limitareas && best >= limitseconds;
        missed = missed || over;
        std::printf("/R of %zu areas: %.3f s%s\n", areas, best, over ? " (target: under 0.5 s)" : "");
    }
    fs::remove_all(root);
    return missed ? 1 : 0;
}
