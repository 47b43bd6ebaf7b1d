// How a measured run tells pelmo_bench what it took: RESULT receives
// "seconds <s>", "cpu_seconds <s>" (user and system time of all its
// threads over the measured part) and "maxrss_kb <k>" (the peak of the
// process's own address space so far, VmHWM).
#pragma once

// The processor time of this process so far, every thread's, user and
// system.
double ProcessorSeconds();

void WriteRunResult(const char* path, double seconds, double cpuseconds);
