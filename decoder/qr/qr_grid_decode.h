// The grid decoder of the QR stage: binarizes the sampled grey grid and
// reads it as a Model 1 or Model 2 symbol, flipped and turned as the finder
// group allows.
#pragma once

namespace barvex {

struct QrReader;

// 0 decoded, 50 size out of range, else the failure code (10 or 20).
int DecodeQrGrid(QrReader& r, int forceAdaptive);
// The same after equalizing the grey grid's histogram, one Model 2 attempt.
int DecodeEqualizedGrid(QrReader& r);

}  // namespace barvex
