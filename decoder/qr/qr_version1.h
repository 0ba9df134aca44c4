// A shortcut for version-1 symbols: resample the symbol five times finer
// through the twelve finder corners, find the module rows and columns from
// gradient profiles, and take one sample per module there.
#pragma once

#include <cstdint>

#include "qr_finder.h"

namespace barvex {

constexpr int kVersion1MaxSize = 49;

// Work buffer bytes the shortcut needs for a symbol of n modules.
int Version1BufferSize(int n);

// group: p0 lower-left, p1 upper-left, p2 upper-right. 1 with the module
// values (n x n, row by row) at the start of buffer.
int ReadVersion1Grid(const FinderPattern* group, int n, uint8_t* buffer);
int ReadModulesFromOversampled(uint8_t* buffer, int P, int n);
int FindGridLines(int32_t* profile, int P, int n, int32_t* positions);
int SecondDifferencePeaks(int32_t* profile, int P, int n, int32_t* positions);

}  // namespace barvex
