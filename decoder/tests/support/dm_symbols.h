// Data Matrix symbols of a chosen size and encodation from the independent
// encoders (libdmtx, libzint), and the data area a reader decodes from them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "symbols.h"

namespace barvex_test {

// Size indices: 0..23 the squares 10x10 .. 144x144, 24..29 the rectangles
// 8x18, 8x32, 12x26, 12x36, 16x36, 16x48 (libdmtx's order).
constexpr int kDmSizes = 30;

enum class DmScheme { Ascii, C40, Text, X12, Edifact, Base256 };

// An empty matrix when the encoder cannot fit the payload into the size.
ModuleMatrix EncodeDmtx(const std::string& payload, int size, DmScheme scheme);
ModuleMatrix EncodeZintDataMatrix(const std::string& payload, int size);

// The data regions joined without their finder, timing and alignment modules,
// one byte per module (1 dark), top row first.
std::vector<uint8_t> DataArea(const ModuleMatrix& symbol, int* rows, int* columns);

}  // namespace barvex_test
