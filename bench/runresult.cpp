#include "runresult.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The peak of this process's own address space since it was started
// (VmHWM). ru_maxrss would count the resident size of the process that
// started it too, which exec credits to the new program.
long PeakKB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long peak = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return peak;
}

}  // namespace

double ProcessorSeconds() {
    struct rusage used {};
    getrusage(RUSAGE_SELF, &used);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
    };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

void WriteRunResult(const char* path, double seconds, double cpuseconds) {
    long peak = PeakKB();
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) std::exit(3);
    std::fprintf(out, "seconds %.6f\ncpu_seconds %.6f\nmaxrss_kb %ld\n", seconds, cpuseconds, peak);
    std::fclose(out);
}
