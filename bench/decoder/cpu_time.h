// CPU time of this process, for the decoder benchmark's per-image figures.
#pragma once
#include <ctime>

inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}
