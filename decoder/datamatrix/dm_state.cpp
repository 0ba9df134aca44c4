/*
 * Holds the reader's single global state and the functions that reset parts of it; connecting
 * restores options, hand paths and localisation caches but leaves edgeFloor and the block store as
 * they are.
 */
#include "dm_state.h"

#include <cstring>

#include "dm_hand_paths.h"

namespace barvex {

DataMatrixState g_dataMatrixState = [] {
    DataMatrixState s{};
    // Zero is a valid index into the size table, so empty has to be -1.
    s.blockStore.sizeIndex = -1;
    s.ecc200.sizeIndex = -1;
    s.edgeFloor = 40;
    s.handPaths = kHandAll;
    return s;
}();

void SetDataMatrixOptions(int32_t flags)
{
    DataMatrixOptions& o = g_dataMatrixState.options;
    o.acceptLeadingPad = flags & 1;
    o.measuredContrast = (flags >> 1) & 1;
    o.strictLegs = (flags >> 2) & 1;
    o.squareOnly = (flags >> 7) & 1;
    o.codewordDump = (flags >> 8) & 1;
    o.eciDropped = static_cast<uint8_t>((flags >> 19) & 1);
    o.pairingMode = 2;
    o.findDarkOnLight = 1;
    o.findLightOnDark = 0;
}

void ConnectDataMatrixReader()
{
    ClearLocateScratch();
    SetDataMatrixOptions(0);
    // Positional, in the struct's declaration order; unlike flags 0 it turns acceptLeadingPad and
    // eciDropped on, and it clears mirrorState.
    g_dataMatrixState.options = DataMatrixOptions{0, 0, 2, 1, 0, 0, 0, 1, 0, 1};
    g_dataMatrixState.handPaths = kHandAll;
}

void ClearLocateScratch()
{
    LocateScratch& l = g_dataMatrixState.locate;
    std::memset(l.scored, 0, sizeof l.scored);
    // Restarting the count needs the stamps zeroed too, or old energies could match a later
    // search.
    l.search = 0;
    for (WalkOffsets& w : l.walks)
        w.width = 0;
    l.latestWalk = 0;
}

void ClearBlockStore()
{
    BlockStore& b = g_dataMatrixState.blockStore;
    b.sizeIndex = -1;
    std::memset(b.blocks, 0, sizeof b.blocks);
    std::memset(b.stored, 0, sizeof b.stored);
    std::memset(b.latestGood, 0, sizeof b.latestGood);
}

}  // namespace barvex
