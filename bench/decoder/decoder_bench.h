// The decoder benchmark's tables and the helpers they share, one section each.
#pragma once
#include <ctime>

// ---- CPU time ----
// CPU time of the process, for the benchmark's per-image figures.
namespace barvex_bench {

inline double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

}  // namespace barvex_bench
