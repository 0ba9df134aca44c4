// What the Reed-Solomon decoder keeps between calls, held by the session:
// the selected field and form, the zero-block switch, the work arrays of one
// block and the generator rows built so far.
#pragma once

#include <cstdint>
#include <memory>

namespace barvex {

constexpr int kRsMaxBlock = 256;

struct ReedSolomonDecoder {
    // The selection: tables, size, polynomial and form; null log means none.
    const int32_t* log = nullptr;
    const int32_t* antilog = nullptr;
    const uint8_t* products = nullptr;
    int size = 0;
    int sizeMinus1 = 0;
    int polynomial = 0;
    int variant = -1;
    int zeroBlockTest = 0;
    // Work arrays, bounded by the largest selectable field.
    int syndromes[kRsMaxBlock + 1];
    int lambda[kRsMaxBlock + 1];
    int evaluator[kRsMaxBlock + 2];
    int errorPositions[kRsMaxBlock];
    int errorLocators[kRsMaxBlock];
    int errorMagnitudes[kRsMaxBlock];

    void clearSelection()
    {
        log = antilog = nullptr;
        products = nullptr;
        size = sizeMinus1 = polynomial = 0;
        variant = -1;
    }
    int mul(int a, int b) const;
    int inverse(int a) const;
    int alphaPow(int power) const;
    int evaluate(const int* poly, int degree, int x) const;
    void syndromes4(const int32_t* values, int total, bool highestFirst, const int* xs, int* out) const;
    void computeSyndromes(const int32_t* values, int total, int nEcc, bool highestFirst, int firstRoot);
    bool findSyndromes(const int32_t* values, int total, int nEcc, bool highestFirst, int firstRoot);
    int berlekampMassey(const int* s, int n);
    int findErrorPositions(int total, int L);
    int correct(int32_t* values, int length, int nEcc);
    // The rest of correct once the syndromes are in place; whole: all are zero.
    int correctBySyndromes(int32_t* values, int total, int nEcc, bool whole);
};

// The generator g = (x - a^r)(x - a^(r+1)) ... over a block's check roots,
// as the rows of products f * g: row f holds f g_(E-1-t) in byte t, so a
// remainder kept top coefficient first is divided one codeword a step with
// a byte shift and one XOR of a row a 16 bytes.
constexpr int kRsMaxRemainderChunks = 5;  // up to 80 check codewords: every Data Matrix and QR block

struct GeneratorRows {
    std::unique_ptr<uint8_t[]> rows;
    int chunks = 0;
};

struct ReedSolomonState {
    ReedSolomonDecoder decoder;
    // Built on first use, by field, first root and length.
    GeneratorRows generators[2][2][kRsMaxRemainderChunks * 16 + 1];
};

}  // namespace barvex
