// The Data Matrix table of the decoder benchmark.
#pragma once

namespace barvex_bench {

// Per size class and distortion: reads, wrong texts and CPU ms per image of
// Barvex (Data Matrix reader only) and zxing-cpp (Data Matrix only).
void DataMatrixTable(int perCell);

}  // namespace barvex_bench
