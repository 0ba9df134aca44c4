// The fused two-pass 3-point sweep behind SmoothImage3PointTwiceInto, once
// for every instruction set it is built for; the front end takes the widest
// the processor has. Each writes rows 0 .. height - 2 of out from source
// (at least 2 x 2 pixels) and uses `rows` (2 * width values) as its scratch.
#pragma once
#include <cstdint>

namespace barvex {

// SSE2 where the compiler targets it, plain code elsewhere.
void SmoothTwiceRowsBaseline(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows);
// Whether the processor (and its system) runs AVX2 code.
bool CpuHasAvx2();
// AVX2, only where CpuHasAvx2(): false, with nothing written, where the build
// has no AVX2 sweep.
bool SmoothTwiceRowsAvx2(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows);

}  // namespace barvex
