// The QR reader: finds the finder patterns of the working image, takes one
// group of finders after another, decodes the symbol it belongs to and
// stores texts and outlines in the QR result area.
#pragma once

#include "front_end.h"

namespace barvex {

struct QrOptions {
    int qrEnabled;
    int microQrEnabled;
    int multiSymbolMode;
    int eciFlag;
};

// Set by decConnect.
void ConnectQrReader();
const QrOptions& CurrentQrOptions();

// 0 when at least one symbol was stored, 10 when none was.
int ReadQrSymbols(SymbolArea& area);

// 0 version-1 shortcut, 1 decoded, 2 Micro QR, 3 no group left, 10 not decoded.
int DecodeNextQrSymbol();
// 0 decoded, 50 size out of range, else the failure code (10 or 20).
int DecodeQrGrid(int forceAdaptive);
int DecodeEqualizedGrid();
// 0 decoded, 60 sampling failed, 70 geometry incomplete, else the failure code.
int DecodeSampledSymbol();

}  // namespace barvex
