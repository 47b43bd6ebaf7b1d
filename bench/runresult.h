// How a measured run tells pelmo_bench what it took: RESULT receives
// "seconds <s>" and "maxrss_kb <k>" (the process's peak so far).
#pragma once

void WriteRunResult(const char* path, double seconds);
