// Bar edges placed by the grey area of each bar instead of its threshold
// crossings. Blur spreads a bar's ink over its neighbours but keeps its
// amount: a one- or two-pixel bar whose profile never reaches full contrast
// crosses any threshold short (or a space between two such bars long), while
// the ink it leaves still measures its true width.
#pragma once
#include <cstdint>

#include "line_edges.h"

namespace barvex {

// Moves the edges of an alternating list (even indices falling, an even
// count) of the profile samples[0..n-1] to where each bar's ink puts them:
// its width the ink's area over the local light-to-dark step, centred on the
// ink's centroid. A bar's ink is counted from the middle of the space before
// it to the middle of the space after it. False (edges unchanged) when the
// contrast is too low or two bars would overlap.
bool PlaceEdgesByInk(const uint8_t* samples, int n, EdgeList& edges);

}  // namespace barvex
