/*
 * Samples the process's peak before opening the result file, which it overwrites; if that file
 * cannot be opened, exits with 3.
 */
#include "runresult.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

void WriteRunResult(const char* path, double seconds) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) std::exit(3);
    std::fprintf(out, "seconds %.6f\nmaxrss_kb %ld\n", seconds, usage.ru_maxrss);
    std::fclose(out);
}
