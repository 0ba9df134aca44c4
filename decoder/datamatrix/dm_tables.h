// Data Matrix ECC 200 tables: the symbol sizes with their codeword and block
// counts, and the character sets of the C40, Text and X12 encodations.
#pragma once
#include <cstdint>

namespace barvex {

struct DataMatrixSize {
    int32_t regionRows, regionCols;  // data modules per region
    int32_t symbolRows, symbolCols;
    int32_t regions;
    int32_t dataRows, dataCols;  // the data area: regions joined without borders
    int32_t blocks;
    int32_t dataCodewords, eccCodewords;
    int32_t dataPerBlock, eccPerBlock;
};

constexpr int kDmSizeCount = 31;
// Entries 0..23 the squares 10x10 .. 144x144, 24 the two last blocks of
// 144x144 (never matched: its data area is 0 x 0), 25..30 the rectangles.
extern const DataMatrixSize kDataMatrixSizes[kDmSizeCount];
constexpr int kDmSize144 = 23;
constexpr int kDmSize144Tail = 24;

// Shift sets of C40 and Text; 255 marks a value outside the set. Basic sets
// are given for values 0..39, the shift sets for values 0..39 too.
extern const uint8_t kC40Basic[40];
extern const uint8_t kTextBasic[40];
extern const uint8_t kShift2Set[40];  // shared by C40 and Text; 27 is FNC1 (GS)
extern const uint8_t kTextShift3[40];
extern const uint8_t kX12Set[40];

}  // namespace barvex
