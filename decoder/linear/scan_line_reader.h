// Reads one located region: pairs of scan lines across it, their edges
// turned into element widths, the symbology walk on each line, and the
// region's read accepted once enough successive line reads agree.
#pragma once
#include <cstdint>

#include "geometry.h"

namespace barvex {

constexpr int kRegionReadText = 512;

// One accepted read of a region, with where the symbol lay on the line that
// read it last (fractions of the line from side p0-p2 towards side p1-p3).
struct RegionRead {
    uint8_t text[kRegionReadText];
    int length;
    int validatorId;
    int direction;
    double firstEdge, lastEdge;  // the symbol's outer edges
    double beforeFirst;          // midway to the edge before the symbol (or -1)
    double afterLast;            // midway to the edge after it (or -1)
    int lineEdges;               // edges on that line
    int firstIndex, lastIndex;   // the symbol's first and last edge indices
};

// 1 when the region was read (out filled), 0 otherwise.
int ReadLinearRegion(const SymbolQuad& quad, int requiredReads, RegionRead& out);

// Samples count points evenly from `from` to `to` (sixteenths of a pixel)
// with the sub-pixel sampler; outside the image 128.
void SampleLineSubPixel(Point from16, Point to16, uint8_t* out, int count, int invert);

}  // namespace barvex
