// The QR reader's module-level state for the symbol being decoded, reset
// for every candidate.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace barvex {

constexpr int kQrMinSize = 21;
constexpr int kQrMaxSize = 177;  // version 40
constexpr int kQrMaxModules = kQrMaxSize * kQrMaxSize;
constexpr int kQrTextCapacity = 7280;
constexpr int kQrMaxCodewords = 3706;  // version 40
constexpr int kQrMaxBlockChecks = 30;  // check codewords of a block, at most

// Status codes of the codeword and error correction stage.
enum : int {
    kQrStatusNone = 0,
    kQrStatusBlockUncorrectable = 10,
    kQrStatusVersionRange = 40,
    kQrStatusLevelRange = 50,
    kQrStatusTooManyCodewords = 60,
};

// modelCode values.
enum : int { kQrModel1 = 100, kQrModel2 = 101, kQrMicro = 102 };

struct QrSymbolState {
    int size = 0;
    int version = 0;
    int alignmentPerSide = 0;            // n: 2 to 7, 0 when none apply
    uint8_t greyModules[kQrMaxModules];  // sampled grey values; also the function-module map
    uint8_t bitGrid[kQrMaxModules];      // 1 = dark module
    int polarity = 0;
    int failureCode = -10000;

    uint8_t text[kQrTextCapacity];
    int textLength = 0;
    int modelCode = 0;

    int model1Candidate = 0;
    int model1FormatWord = 0;
    int model2Flag = 1;
    int layoutCode = 0;
    float moduleSize = 0.0f;

    // Structured append header and FNC1 / ECI state of the bit stream.
    int appendIndex = 0;
    int appendTotal = 0;
    int appendParity = 0;
    int appendPresent = 0;
    int fnc1Mode = 0;  // 0 none, 1 first position, 2 second position
    int eciSeen = 0;

    // The decoded symbol's outline in pixels, set by the grid sampler.
    SymbolQuad outline{};

    // Set by the codeword stage: its status and the level that decoded.
    int errorStatus = kQrStatusNone;
    int recordedLevel = -1;

    // Scratch of the grid decoder: codewords, the corrected data stream,
    // copies of the grids for the flipped and turned attempts.
    uint8_t codewords[kQrMaxCodewords];
    uint8_t unmaskedCodewords[kQrMaxCodewords];
    uint8_t dataStream[kQrMaxCodewords];
    // The codewords that each mask pattern alone gives in the placement
    // order of maskPatternSize (the masks of the bits in maskPatternsKnown).
    uint8_t maskPatternCodewords[8][kQrMaxCodewords];
    int maskPatternSize = 0;
    int maskPatternsKnown = 0;
    // The syndromes of each mask pattern's first block under each level, of
    // the same size (mask 8 level 4 bits in maskPatternSyndromesKnown).
    int maskPatternSyndromes[8][4][kQrMaxBlockChecks];
    uint32_t maskPatternSyndromesKnown = 0;
    uint8_t bitsCopy[kQrMaxModules];
    uint8_t greyCopy[kQrMaxModules];
    uint8_t gridScratch[kQrMaxModules];
};

// Clears what a new candidate must not inherit (the grids stay as scratch).
inline void ResetQrSymbolState(QrSymbolState& s)
{
    s.size = 0;
    s.version = 0;
    s.alignmentPerSide = 0;
    s.polarity = 0;
    s.failureCode = -10000;
    s.textLength = 0;
    s.modelCode = 0;
    s.model1Candidate = 0;
    s.model1FormatWord = 0;
    s.model2Flag = 1;
    s.layoutCode = 0;
    s.moduleSize = 0.0f;
    s.appendIndex = s.appendTotal = s.appendParity = s.appendPresent = 0;
    s.fnc1Mode = 0;
    s.eciSeen = 0;
    s.errorStatus = kQrStatusNone;
    s.recordedLevel = -1;
    s.outline = SymbolQuad{};
}

}  // namespace barvex
