// Reading a located symbol through the perspective of its four corners.
#pragma once

#include "geometry.h"

namespace barvex {

// quad: the symbol's outer corners as the sampling records them (top-left,
// top-right, bottom-left at the finder's corner, bottom-right); polarity 1
// for a dark finder. The symbol size whose finder and timing modules match
// best is sampled through the corners' homography and decoded: the decoder's
// code, or kDmRejected when no size matches.
int ReadThroughPerspective(const SymbolQuad& quad, int polarity);

}  // namespace barvex
