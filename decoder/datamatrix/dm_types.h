// Records the Data Matrix stages hand to one another: the L-shaped finder
// candidates, the attempt made from one, the located symbol, and the limits
// of the reader's fixed working planes.
#pragma once
#include <cstdint>

#include "geometry.h"

namespace barvex {

constexpr int kDmMaxCandidates = 1000;
constexpr int kDmMaxPairs = 500;
constexpr int kDmMaxSymbols = 50;
constexpr int kDmSamplePlaneModules = 23524;
constexpr int kDmRegionScratchSide = 288;
constexpr int kDmBinaryPlaneBytes = kDmRegionScratchSide * kDmRegionScratchSide;
constexpr int kDmTextCapacity = 3217;
constexpr int kDmMaxLattice = 7;
// Image-wide profiles are cut to this many samples (the largest image side accepted, plus one).
constexpr int kDmProfileCapacity = 32768;

// Attempt and stage codes.
enum : int {
    kDmOk = 0,
    kDmRejected = -100,
    kDmSamplingFailed = -30,
    kDmNotSquare = 5,
    kDmLargeFailed = -50,
    kDmNoSize = -1000,
    kDmUncorrectable = -10,
    kDmPartlyCorrected = 30,
    kDmBadCodeword = 20,
};

struct FinderCandidate {
    int32_t ok;
    int32_t polarity;  // 1 dark finder on a light ground
    Point p0;          // far end of the first leg (upright: top-left)
    Point p1;          // the corner (upright: bottom-left)
    Point p2;          // far end of the second leg (upright: bottom-right)
    Point p3;          // p0 + p2 - p1, filled by the driver
    int32_t leg01;
    int32_t leg12;
    int32_t threshold;
};

struct FinderAttempt {
    int32_t ok;
    int32_t polarity;
    Point corner;   // P1
    Point legEnd0;  // P0
    Point legEnd2;  // P2
    Point fourth;   // P3
    int32_t leg01;
    int32_t leg12;
    int32_t longLeg;
    uint8_t threshold;
    int32_t refineFloor;  // least range of the corner region's edge search (0: none)
};

// Size classes: -1 two-region rectangle, 0 one-region rectangle, 1 one-region
// square, 2 / 4 / 6 squares of that many regions per side.
struct DataMatrixGeometry {
    int32_t sizeClass;
    int32_t regionsDown;
    int32_t regionsAcross;
    int32_t regionRows;
    int32_t regionCols;
    int32_t polarity;
    uint8_t* moduleMatrix;
    Point lattice[kDmMaxLattice][kDmMaxLattice];  // [row boundary][column boundary]
    int32_t resultCode;
};

// The work pool hands out 4-byte aligned blocks: records with 8-byte members
// take a block 8 bytes longer and start at the next 8-byte boundary in it.
template <class T>
T* AlignedIn(void* block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    return block == nullptr ? nullptr : reinterpret_cast<T*>((address + 7) & ~uintptr_t{7});
}

}  // namespace barvex
