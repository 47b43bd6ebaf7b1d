// Makes a folder ready for the program itself (pelmo /I and /B) to import
// the synthetic CD into:
//
//   pelmo_bench_setup CD OUT
//
// OUT becomes drive C: as for pelmo_bench_run (C:\DATA\ with CONFIG.TG,
// C:\FA\) and receives PELMO.CFG and CDDEFS.CFG: the benchmark's settings
// and two definitions that read the CD, number 1 by its area list (format
// 0) and number 2 by the recursive search (format 4). Run the program in
// OUT with PELMO_DRIVE_C=OUT and PELMO_DRIVE_E=CD.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/cfgprog.h"
#include "core/linklist.h"
#include "support/importsetup.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: pelmo_bench_setup CD OUT\n", stderr);
        return 2;
    }
    MapImportDrives(std::filesystem::absolute(argv[1]).string(), std::filesystem::absolute(argv[2]).string());
    genconfigstruct config = ImportConfig();
    node* definitions = nullptr;
    CreateList(&definitions);
    for (int format : {0, 4}) {
        node* definition = NewNode();
        *definition = SynthDefinition(format);
        std::snprintf(definition->formatname, sizeof definition->formatname, "Synthetic CD, format %d", format);
        Insert(&definitions, &definition);
    }
    std::vector<std::string> failed = SaveConfig(&config, &definitions);
    DestroyList(&definitions);
    for (const std::string& file : failed) std::fprintf(stderr, "pelmo_bench_setup: cannot write %s\n", file.c_str());
    return failed.empty() ? 0 : 1;
}
