#include <algorithm>
#include <cstring>

#include "front_end.h"

namespace barvex {
namespace {

// Appends one result at the current count. Results beyond the hundredth are
// dropped; a text longer than the slot keeps its first 256 bytes and its
// length says what was stored. Corners go in outline order p0, p1, p3, p2.
bool AppendResult(DecodeResults& results, const uint8_t* text, int length, int textCapacity, int32_t type,
                  const SymbolQuad& quad)
{
    if (results.count < 0 || results.count >= BARVEX_MAX_RESULTS)
        return false;
    const int slot = results.count;
    const int stored = std::clamp(std::min(length, textCapacity), 0, BARVEX_TEXT_SLOT);
    std::memcpy(results.text[slot], text, static_cast<size_t>(stored));
    std::memset(results.text[slot] + stored, 0, static_cast<size_t>(BARVEX_TEXT_SLOT - stored));
    results.length[slot] = static_cast<uint16_t>(stored);
    static constexpr int kOutlineOrder[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        results.corners[slot][2 * k] = quad.p[kOutlineOrder[k]].x;
        results.corners[slot][2 * k + 1] = quad.p[kOutlineOrder[k]].y;
    }
    results.type[slot] = type;
    results.count = slot + 1;
    return true;
}

void CollectSymbols(int (*read)(SymbolArea&), SymbolArea& area, bool filled, int32_t type, DecodeResults& results)
{
    if (read == nullptr || read(area) != 0) {
        ClearFieldSelection();
        return;
    }
    if (filled || area.valid) {
        const int n = std::clamp(area.records[0].count, 0, area.capacity);
        for (int i = 0; i < n; ++i) {
            const SymbolResult& r = area.records[i];
            if (!AppendResult(results, r.text, r.length, kSymbolTextBytes, type, r.quad))
                break;
        }
    }
    ClearFieldSelection();
}

}  // namespace

void CollectLinearResults(LinearArea& area, DecodeResults& results)
{
    const ReaderHooks& readers = Readers();
    if (readers.readLinear == nullptr || readers.readLinear(area) == 0) {
        ClearFieldSelection();
        return;
    }
    if (area.valid) {
        // The linear reader runs first: its results start at slot 0.
        const int n = std::clamp(area.records[0].count, 0, kLinearAreaRecords);
        results.count = 0;
        for (int i = 0; i < n; ++i) {
            const LinearResult& r = area.records[i];
            if (!AppendResult(results, r.text, r.length, BARVEX_TEXT_SLOT, r.symbologyId, r.quad))
                break;
        }
    }
    ClearFieldSelection();
}

void CollectQrResults(SymbolArea& area, DecodeResults& results)
{
    CollectSymbols(Readers().readQr, area, false, BARVEX_TYPE_QR, results);
}

void CollectDataMatrixResults(SymbolArea& area, DecodeResults& results)
{
    CollectSymbols(Readers().readDataMatrix, area, true, BARVEX_TYPE_DATAMATRIX, results);
}

}  // namespace barvex
