// pelmo_bench_peak RESULT PROGRAM [ARGUMENTS...]: runs PROGRAM and writes
// its peak memory to RESULT as "maxrss_kb <k>", exiting with its status.
// The peak a parent reads from wait4 counts the resident size the child
// had when it was started, which is the parent's: pelmo_bench's own is
// larger than a small import's peak. Started from this small launcher the
// child begins with less than any import ever holds, so the peak is the
// child's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: pelmo_bench_peak RESULT PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    pid_t child = fork();
    if (child < 0) return 3;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 3;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 3;
    std::fprintf(out, "maxrss_kb %ld\n", usage.ru_maxrss);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
