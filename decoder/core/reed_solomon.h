// Reed-Solomon error correction shared by the QR and Data Matrix readers.
#pragma once

#include <cstdint>

namespace barvex {

// Result codes of CorrectReedSolomonBlock.
enum : int {
    kRsCorrected = 0,
    kRsUncorrectable = -1,
    kRsZeroBlock = -5,
    kRsNoForm = -10,
};

// Decoding forms: the QR form (coefficient of x^k at k, roots a^0..) and the
// Data Matrix form (transmission order, roots a^1..).
enum : int { kRsFormQr = 2, kRsFormDataMatrix = 4 };

// Selects GF(256) with polynomial 285 or 301 and stores the form; returns 1,
// or 0 (no usable form) for any other polynomial.
int SelectGaloisField(int variant, int polynomial);

// Forgets the selection; the front end calls it around every reader.
void ClearGaloisField();

// While on (value 2), a block that decodes to all zeros gives kRsZeroBlock.
// Callers set it before every call; it is not reset by the call.
void SetReedSolomonZeroBlockTest(int value);

// Corrects one block in place. QR form: length is the whole block; Data
// Matrix form: length is the data codewords, the block holds length + nEcc.
int CorrectReedSolomonBlock(int32_t* values, int length, int nEcc);

// A QR form block's syndromes (length: the whole block, values in the
// field), nEcc of them into syndromes. They are linear in the block: the
// syndromes of two blocks' XOR are the XOR of theirs.
void QrBlockSyndromes(const int32_t* values, int length, int nEcc, int* syndromes);

// CorrectReedSolomonBlock in the QR form for a block whose syndromes are
// known already (values in the field).
int CorrectQrBlockBySyndromes(int32_t* values, int length, int nEcc, const int* syndromes);

// Field arithmetic of the selected field, for tests and the readers.
int GaloisMultiply(int a, int b);
int GaloisExp(int power);

}  // namespace barvex
