// Decoding of a sampled Data Matrix module matrix into DataMatrixText: the
// ECC 200 path (size lookup, placement, mirror retry, block correction with
// the block store, encodations) and the ECC 000-140 path for odd sizes.
#pragma once
#include <cstdint>

namespace barvex {

// matrix: rows x columns bytes, 1 for a module of the finder's colour, the data
// regions joined without borders, top row first. May be reflected in place.
// Returns 0, or -1000, -10, 30, 20 (ECC 200) or the ECC 000-140 codes.
int DecodeDataMatrix(uint8_t* matrix, int rows, int columns);

// Reflection about the anti-diagonal: a mirrored symbol's matrix becomes the symbol's.
void MirrorModuleMatrix(uint8_t* matrix, int rows, int columns);

// The standard placement over rows x columns into the placement map, then the
// codewords gathered from the matrix; 0 or -1000.
int PlaceEcc200Codewords(const uint8_t* matrix, int rows, int columns);

// Reads the data codewords of the current symbol (Ecc200State) into the text.
int DecodeEcc200Codewords(const int32_t* codewords, int dataCount);

// ECC 000-140: the four steps, each 0 or a failure code.
int CollectEcc000Bits(const uint8_t* matrix, int rows, int columns);
int DecodeEcc000Header(int bitCount, int* dataStart);
int DecodeEcc000Data(int bitCount, int dataStart, int* formatId);
int CheckEcc000Crc(int dataStart, int formatId);
int DecodeEcc000(const uint8_t* matrix, int rows, int columns);

// CRC-16 (x^16 + x^12 + x^5 + 1, initial 0) over bits one per byte; out[i] is register bit i.
void ComputeCrc16Bits(const uint8_t* bits, int count, uint8_t out[16]);

struct ConvolutionalCode;
// Sequential (stack) decoding of count received bits, one per byte; the
// decoded information bits are written back over them. Returns their number.
int SequentialDecode(const ConvolutionalCode& code, uint8_t* bits, int count);

// The ECC 000-140 bit buffer (one byte per bit) that the four steps share.
uint8_t* Ecc000Bits();

}  // namespace barvex
