// Reading a located symbol through the perspective of its four corners.
#pragma once

#include "geometry.h"

namespace barvex {

// What a read through the perspective found: the refined corners (in the
// quad's order) and the symbol's size class as the localisation names them.
struct PerspectiveRead {
    SymbolQuad quad;
    int sizeClass;
};

// quad: the symbol's outer corners as the sampling records them (top-left,
// top-right, bottom-left at the finder's corner, bottom-right); polarity 1
// for a dark finder. The symbol sizes whose finder and timing modules match
// best are sampled through the corners' homography and decoded: the
// decoder's code (0 fills *read), or kDmRejected when no size matches.
// farCornerGuessed: the top-right corner is a guess that may be a few pixels
// off; squareOnly leaves the rectangular sizes out.
int ReadThroughPerspective(const SymbolQuad& quad, int polarity, bool farCornerGuessed, bool squareOnly,
                           PerspectiveRead* read);

}  // namespace barvex
