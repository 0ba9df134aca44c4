// From the binarized module grid of a QR symbol to its text: function-module
// map, data masks, format information, codeword placement, block
// interleaving and error correction. Works on the symbol state.
#pragma once

#include <cstdint>

namespace barvex {

struct QrSymbolState;

constexpr uint8_t kQrFunctionModule = 240;

// Marks every function module of a size x size Model 2 symbol with 240 in
// the state's greyModules and clears the rest.
void BuildFunctionMap(QrSymbolState& st, int size);

// XORs the mask condition into every data module (map 0); -1 for a mask
// outside 0..7, else 0. Applying it twice restores the grid.
int ApplyMask(uint8_t* bitGrid, const uint8_t* map, int size, int mask);

// The eight (mask, level) readings of the format information, -1 where a
// reading did not decode. Readings 5-8 are those of the transposed grid.
void ReadFormatCandidates(const uint8_t* grid, int size, int* masks, int* levels);

// Reads count codewords in the placement order, skipping mapped modules.
void ReadModel2Codewords(uint8_t* out, const uint8_t* grid, const uint8_t* map, int size, int count);

// 0 decoded, -1 the bit stream failed, -2 a block could not be corrected,
// -3 version or level out of range.
int CorrectModel2Blocks(QrSymbolState& st, int versionIndex, int level, uint8_t* codewords, uint8_t* text);

// The format and mask/level search over both orientations; 0 when decoded.
// The state's greyModules must hold the function map of size (BuildFunctionMap):
// the mask patterns' codewords are kept per size.
int DecodeModel2Grid(QrSymbolState& st, int size);

// Model 1: level and mask from the Model 1 format word.
void Model1LevelAndMask(int formatWord, int* level, int* mask);
// Codewords of a Model 1 grid (the first holds 4 bits); returns their number.
int ReadModel1Codewords(const uint8_t* grid, int size, int mask, uint8_t* out);
// Corrects the blocks in place; the number of data codewords, or -1.
int CorrectModel1Blocks(QrSymbolState& st, uint8_t* codewords);

// Micro QR: 4 x symbol number + mask index; 0 decoded, -1 bit stream
// failed, -2 uncorrectable, -3 argument out of range.
int DecodeMicroQrCodewords(QrSymbolState& st, int symbolAndMask);

// The mask condition of QR mask 0..7 at row i, column j.
bool QrMaskCondition(int mask, int i, int j);

// ---- Format and version information (qr_format.cpp) ----
// Error correction of the QR format information (BCH(15,5)), the version
// information (the shortened Golay code) and the Micro QR format information.

// kind 15: the corrected 15-bit format word, still masked, or 0; kind 18:
// DecodeQrVersionInfo(word); any other kind: 0.
int DecodeQrFormatInfo(int word, int kind);

// The corrected 18-bit version word (version in bits 12-17), or 0.
int DecodeQrVersionInfo(int word);

// The corrected 15-bit Micro QR format word, still masked, or 0.
int DecodeMicroQrFormatInfo(int word);

// Corrects bits[0..14] (bits[i] is the coefficient of x^i) in place:
// 0 when the result is a codeword, 1 when it cannot be corrected.
int DecodeBch15(int* bits);

// Remainder of the word (bits 23 down to 12 reduced) by the generator 0x1F25.
int VersionRemainder(int word);

// ---- Bit stream (qr_bitstream.cpp) ----
// Turns the corrected data codewords of a QR, Model 1 or Micro QR symbol into
// its text: a plain byte string (Kanji as Shift JIS, Hanzi as GB 2312 pairs),
// written into text (kQrTextCapacity bytes), its length in the symbol state.

// 0 when a non-empty text was decoded, -1 otherwise. versionIndex is the
// version minus 1; a Model 1 stream starts with a 4-bit codeword.
int DecodeBitStream(QrSymbolState& st, const uint8_t* codewords, int count, int versionIndex, uint8_t* text,
                    bool model1 = false);

// 0, or -1 when a segment failed; an empty text also gives 0.
int DecodeMicroQrBitStream(QrSymbolState& st, const uint8_t* codewords, int symbolNumber, uint8_t* text);

}  // namespace barvex
