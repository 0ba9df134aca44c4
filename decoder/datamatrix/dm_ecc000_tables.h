// ECC 000-140 tables: the error-correction level headers, the sequential
// decoder's parameters per level, the data formats, and the module placement
// and master random bit stream as far as they are known here.
#pragma once
#include <cstdint>

namespace barvex {

enum Ecc000Level { kEcc000 = 0, kEcc050, kEcc080, kEcc100, kEcc140 };

// A convolutional code: per step `infoBits` enter a register of memory +
// infoBits bits (newest last) and `outputBits` parities come out, output j
// being the parity of the register masked with taps[j].
struct ConvolutionalCode {
    int infoBits;
    int outputBits;
    int memory;
    int mismatchPenalty;
    int dropDistance;
    int stepLimit;
    const uint64_t* taps;  // outputBits masks; null when the code's taps are not known
};

// The 19-bit headers of ECC 050, 080, 100 and 140 (the stream's first bit is bit 0).
extern const uint32_t kEcc000Headers[4];
// The codes of ECC 050, 080, 100 and 140, in that order.
extern const ConvolutionalCode kEcc000Codes[4];

struct Ecc000Format {
    int base;
    int group;
    const int* bitsFor;  // bits for 1 .. group characters
    const char* alphabet;
};
// Formats 0..3; format 4 is 7-bit characters, 5 bytes.
extern const Ecc000Format kEcc000Formats[4];

// Placement of an n x n data area (n = 7, 9, ..., 47): entry k is the stream
// position of the module of row-major index k; null when the table is not known.
const int32_t* Ecc000Placement(int n);

// The master random bit stream, packed, and how many of its bytes are known.
extern const uint8_t kEcc000MasterStream[];
extern const int kEcc000MasterStreamKnown;

}  // namespace barvex
