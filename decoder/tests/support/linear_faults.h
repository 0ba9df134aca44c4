// Pictures of the kinds on which a linear reader is tempted to report a text
// that is not the symbol's: EAN/UPC under blur of about half a module,
// symbols that a picture edge cuts or that are cropped close around, and
// Codabar under blur. Every draw comes from the seed, so a test and the
// benchmark can hold the same set.
#pragma once
#include <string>
#include <vector>

#include "render.h"
#include "symbols.h"

namespace barvex_test {

enum class FaultKind {
    BlurredEanUpc,  // EAN-13, UPC-A, EAN-8, blur 0.4 to 0.6 module
    CutByEdge,      // any linear symbology, part of it beyond one picture edge
    CloseCrop,      // any linear symbology, whole, with 0 to 3 modules of margin
    BlurredCodabar,
};

const char* FaultKindName(FaultKind kind);

struct FaultSample {
    FaultKind kind;
    Symbology symbology;
    std::string payload;
    std::string expected;  // what Barvex reports for the whole symbol
    int jpegQuality = 0;   // 0: keep the pixels as drawn; else a JPEG round trip is due
    GreyImage image;
};

// Sample `index` of a kind, drawn from seed * 1,000,003 + index.
FaultSample MakeFaultSample(FaultKind kind, unsigned seed, int index);

// The corpus name of a linear symbology (ean13, itf, ...), as the benchmark's folders use.
const char* CorpusName(Symbology s);

}  // namespace barvex_test
