// Error correction of the QR format information (BCH(15,5)), the version
// information (the shortened Golay code) and the Micro QR format information.
#pragma once

namespace barvex {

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

}  // namespace barvex
