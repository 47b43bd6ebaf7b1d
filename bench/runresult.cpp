#include "runresult.h"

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

void WriteRunResult(const char* path, double seconds) {
    long peak = PeakKB();
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) std::exit(3);
    std::fprintf(out, "seconds %.6f\nmaxrss_kb %ld\n", seconds, peak);
    std::fclose(out);
}
