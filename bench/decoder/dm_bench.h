// The Data Matrix table of the decoder benchmark.
#pragma once

#include <string>

namespace barvex_bench {

// Per size class and distortion: reads, wrong texts and CPU ms per image of
// Barvex (Data Matrix reader only) and zxing-cpp (Data Matrix only).
// A non-empty `onlyDistortion` limits the table to that distortion's rows.
void DataMatrixTable(int perCell, const std::string& onlyDistortion = std::string());

}  // namespace barvex_bench
