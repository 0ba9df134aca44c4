// Where a located region's scan lines run: pairs of lines two pixels apart,
// each lengthened beyond the region's sides so that it reaches the quiet
// zones.
#pragma once
#include "geometry.h"

namespace barvex {

double Length(Point a, Point b);

// The line a0-a1 through the region's sides at r0 and r1, and b0-b1 two
// pixels further down them.
struct LinePair {
    Point r0, r1;
    Point a0, a1, b0, b1;
};

// The pair `distance` pixels down both sides (p0-p2 and p1-p3): the lines
// keep the direction of the region's top edge.
LinePair PairAlongSides(const SymbolQuad& q, int distance);

// The pair at the same share of the region's height, square to its sides'
// mean direction: across the bars whatever way the top edge runs.
LinePair PairAcrossSides(const SymbolQuad& q, int distance);

// Whether the region's top and bottom edges run more than a few degrees
// apart, as where the bars' ends are torn or crumpled.
bool EdgesDisagree(const SymbolQuad& q);

}  // namespace barvex
