// How a measured run tells pelmo_bench what it took: RESULT receives
// "seconds <s>" and "maxrss_kb <k>" (the peak of the process's own address
// space so far, VmHWM).
#pragma once

void WriteRunResult(const char* path, double seconds);
