// The linear symbologies against zxing-cpp on the linear corpus.
#pragma once

namespace barvex_test {

// Prints, per symbology and distortion, reads, wrong texts and CPU ms per
// image of Barvex and zxing-cpp, and the totals. Returns Barvex's wrong texts.
int RunLinearBench(int perCell);

}  // namespace barvex_test
