// The decoder benchmark's tables and the helpers they share, one section each.
#pragma once
#include <ctime>
#include <string>

// ---- CPU time ----
// CPU time of the process, for the benchmark's per-image figures.
namespace barvex_bench {

inline double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// ---- Data Matrix table (dm_bench.cpp) ----
// The Data Matrix table of the decoder benchmark.

// Per size class and distortion: reads, wrong texts and CPU ms per image of
// Barvex (Data Matrix reader only) and zxing-cpp (Data Matrix only).
// A non-empty `onlyDistortion` limits the table to that distortion's rows.
void DataMatrixTable(int perCell, const std::string& onlyDistortion = std::string());

}  // namespace barvex_bench
