/*
 * Puts the scalar fields of a symbol record back to their starting values between candidates,
 * while the grids, the text bytes and the per-mask caches keep their contents.
 */
#include "qr_state.h"

namespace barvex {

void ResetQrSymbolState(QrSymbolState& s)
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
