// The Data Matrix reader's module-level state in one place: the options that
// decConnect sets, what one stage and one decoding work on, the block store
// that outlives decodes and connections, and the fixed working planes.
#pragma once
#include <cstdint>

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

struct DataMatrixState {
    DataMatrixOptions options;

    // One stage.
    int32_t bestCode;
    StructuredAppend append;
    DataMatrixText text;
    SymbolQuad locatedQuad;
    int32_t edgeFloor;
    int32_t attempts;  // candidates located this stage

    // One decoding.
    Ecc200State ecc200;
    SequentialPath paths[kEcc000Paths];
    uint8_t ecc000Bits[kEcc000MaxBits + 64];

    // Outlives decodes and connections.
    BlockStore blockStore;

    // Working planes.
    uint8_t samplePlane[kDmSamplePlaneModules];
    uint8_t binaryPlane[kDmBinaryPlaneBytes];
    uint8_t profile[kDmProfileCapacity];
    uint8_t profileLines[3][kDmProfileCapacity];
    int32_t profileSums[kDmProfileCapacity];
    int32_t runs[kDmProfileCapacity];
    int32_t edges[kDmProfileCapacity];
};

DataMatrixState& DmState();

// decConnect: options to their connected values, mirror state cleared; the block store is kept.
void SetDataMatrixOptions(int32_t flags);
void ConnectDataMatrixReader();

// The block store back to empty (also what the process starts with).
void ClearBlockStore();

}  // namespace barvex
