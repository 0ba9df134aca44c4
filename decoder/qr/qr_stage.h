// The QR reader: finds the finder patterns of the working image, takes one
// group of finders after another, decodes the symbol it belongs to and
// stores texts and outlines in the QR result area.
#pragma once

#include "front_end.h"

namespace barvex {

struct QrReader;

// The front end's hooks on the library's one reader: decConnect, and one
// decode (0 when at least one symbol was stored, 10 when none was).
void ConnectQrReader();
int ReadQrSymbols(SymbolArea& area);

// The same decode on a reader of the caller's.
int ReadQrSymbols(QrReader& r, SymbolArea& area);

// 0 version-1 shortcut, 1 decoded, 2 Micro QR, 3 no group left, 10 not decoded.
int DecodeNextQrSymbol(QrReader& r);
// 0 decoded, 60 sampling failed, 70 geometry incomplete, else the failure code.
int DecodeSampledSymbol(QrReader& r);

}  // namespace barvex
