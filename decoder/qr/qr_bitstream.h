// Turns the corrected data codewords of a QR, Model 1 or Micro QR symbol into
// its text: a plain byte string (Kanji as Shift JIS, Hanzi as GB 2312 pairs),
// written into text (kQrTextCapacity bytes), its length in the symbol state.
#pragma once

#include <cstdint>

namespace barvex {

struct QrSymbolState;

// 0 when a non-empty text was decoded, -1 otherwise. versionIndex is the
// version minus 1; a Model 1 stream starts with a 4-bit codeword.
int DecodeBitStream(QrSymbolState& st, const uint8_t* codewords, int count, int versionIndex, uint8_t* text,
                    bool model1 = false);

// 0, or -1 when a segment failed; an empty text also gives 0.
int DecodeMicroQrBitStream(QrSymbolState& st, const uint8_t* codewords, int symbolNumber, uint8_t* text);

}  // namespace barvex
