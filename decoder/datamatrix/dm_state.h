// The Data Matrix reader's module-level state in one place: the options that
// decConnect sets, what one stage and one decoding work on, the block store
// that outlives decodes and connections, and the fixed working planes.
#pragma once
#include <cstdint>

#include "dm_locate.h"
#include "dm_types.h"
#include "geometry.h"

namespace barvex {

struct DataMatrixOptions {
    int32_t strictLegs;
    int32_t measuredContrast;
    int32_t pairingMode;
    int32_t acceptLeadingPad;
    int32_t squareOnly;
    int32_t codewordDump;
    int32_t findLightOnDark;
    int32_t findDarkOnLight;
    int32_t mirrorState;  // 1: the last symbol decoded only after reflection
    uint8_t eciDropped;
};

struct DataMatrixText {
    uint8_t bytes[kDmTextCapacity];
    int32_t length;
};

struct StructuredAppend {
    int32_t position;
    int32_t total;
    uint8_t fileId[2];
    int32_t present;
};

constexpr int kDmMaxBlocks = 10;
constexpr int kDmMaxBlockLength = 257;
constexpr int kDmMaxCodewords = 2180;
constexpr int kDmMaxMatrixSide = 144;

// Correctable blocks of a symbol that was only partly correctable, kept until
// a later read of the same symbol supplies the rest.
struct BlockStore {
    int32_t sizeIndex;
    int32_t blocks[kDmMaxBlocks][kDmMaxBlockLength];
    int32_t stored[kDmMaxBlocks];
    int32_t latestGood[kDmMaxBlocks];
};

struct Ecc200State {
    int32_t sizeIndex;
    int32_t rows, columns;
    int32_t codewords[kDmMaxCodewords];
    int32_t placementMap[kDmMaxMatrixSide * kDmMaxMatrixSide];
    int32_t blocks[kDmMaxBlocks][kDmMaxBlockLength];
    int32_t position;
};

constexpr int kEcc000Paths = 200;
constexpr int kEcc000MaxBits = 47 * 47;
constexpr int kEcc000PathBytes = kEcc000MaxBits / 8 + 8;

struct SequentialPath {
    int32_t metric;
    int32_t length;
    uint8_t bits[kEcc000PathBytes];
};

// Pixel offsets of one Bresenham walk in an image `width` wide.
struct WalkOffsets {
    int64_t dx = 0, dy = 0, width = 0;      // width 0: not filled yet
    int32_t offsets[kSampleLineLimit + 3];  // the fill writes four at a time
};

constexpr int kDmPerspectiveMemo = 8;
constexpr int kDmMaxSideModules = 57;  // up to 55 measured, one more added, one spare
constexpr int kDmMaxProfile = 4000;    // samples of a side line

// Sides of one region row kept for the row above while the grid is sampled.
struct SampledSide {
    Point start, end;  // start is where the profile's position 0 lies
    int modules;
    int samples;  // the profile's last position: centres are fractions of it
    bool valid;
    // x and y fitted to the smooth curve: a side two regions share is fitted once.
    bool smoothed;
    int32_t centres[kDmMaxSideModules];                  // 1/16 sample from start
    int32_t x[kDmMaxSideModules], y[kDmMaxSideModules];  // 1/16 px
};

constexpr int kDmCrossPoints = 221;
constexpr int kDmMaxSweepPath = 4096;

// Scratch of the localisation that is too large for the stack, and the
// caches it keeps from one search to the next.
struct LocateScratch {
    // Line energies of the edge search by their end points' run starts; an
    // entry counts when its stamp is the current search's.
    struct ScoredLine {
        uint32_t stamp;
        int32_t energy;
    };
    ScoredLine scored[kDmCrossPoints][kDmCrossPoints];
    uint32_t search;
    // The last few walks of the line sampler, the oldest refilled.
    WalkOffsets walks[4];
    int32_t latestWalk;
    // The boundary sweep's path and scores, and a leg's edge points.
    Point sweepPath[kDmMaxSweepPath];
    int32_t sweepScores[kDmMaxSweepPath];
    double edgeX[kSampleLineLimit], edgeY[kSampleLineLimit];
    // A candidate's quick look along a line.
    uint8_t lookSamples[kSampleLineLimit];
};

// Scratch of the module sampling, written before each read.
struct SamplingScratch {
    int32_t sideXs[kDmMaxProfile], sideYs[kDmMaxProfile];  // a side line's sample points
    SampledSide below[kDmMaxLattice];                      // the region row below's top sides
};

struct DataMatrixState {
    DataMatrixOptions options;
    uint32_t handPaths;  // DmHandPath bits (dm_hand_paths.h); every one after decConnect

    // One stage.
    int32_t bestCode;
    StructuredAppend append;
    DataMatrixText text;
    SymbolQuad locatedQuad;
    int32_t edgeFloor;
    int32_t attempts;  // candidates located this stage
    // Corners read through their perspective this stage without a result:
    // another L of the same symbol gives the same corners.
    SymbolQuad perspectiveTried[kDmPerspectiveMemo];
    int32_t perspectiveTriedCount;

    // One decoding.
    Ecc200State ecc200;
    SequentialPath paths[kEcc000Paths];
    uint8_t ecc000Bits[kEcc000MaxBits + 64];
    uint8_t ecc000CrcBits[16 + 8 * kDmTextCapacity];

    // Outlives decodes and connections.
    BlockStore blockStore;

    // Caches of the localisation (cleared by decConnect) and its scratch.
    LocateScratch locate;
    SamplingScratch sampling;

    // Working planes.
    uint8_t samplePlane[kDmSamplePlaneModules];
    uint8_t binaryPlane[kDmBinaryPlaneBytes];
    uint8_t profile[kDmProfileCapacity];
    uint8_t profileLines[3][kDmProfileCapacity];
    int32_t profileSums[kDmProfileCapacity];
    int32_t runs[kDmProfileCapacity];
    int32_t edges[kDmProfileCapacity];
};

// The reader's one state, reached inline: the edge tracks ask it at every
// step which paths to take.
extern DataMatrixState g_dataMatrixState;

inline DataMatrixState& DmState()
{
    return g_dataMatrixState;
}

// decConnect: options to their connected values, mirror state cleared,
// every hand path taken; the block store is kept.
void SetDataMatrixOptions(int32_t flags);
void ConnectDataMatrixReader();

// The localisation's caches back to empty.
void ClearLocateScratch();

// The block store back to empty (also what the process starts with).
void ClearBlockStore();

}  // namespace barvex
