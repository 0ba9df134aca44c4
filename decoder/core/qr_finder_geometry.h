// Per-symbol services between the finder groups and the grid decoding: the
// group's finder geometry, the quadratic warp for symbols on curved
// surfaces, histogram equalization, and the re-sampling variants for
// version-1 symbols that failed the normal path.
#pragma once

#include <cstdint>

#include "qr_finder.h"
#include "qr_geometry.h"

namespace barvex {

// Summaries, layout code, slots and module size of a group (kind of NextFinderGroup).
void SetUpFinderGeometry(const FinderPattern* group, int count, int kind);

void CorrectCurvedSymbol();

// Equalizes a rectangle (x0, y0, x1, y1 inclusive) of a stride-wide image into out.
void EqualizeHistogram(const uint8_t* image, int stride, const int* rectangle, uint8_t* out);

// 0 with the fitted edge line, 10 when too few edge points were found.
int FitFinderEdge(Point from, Point to, int mode, LineFit* line);

// The saved three-finder group for ResampleSavedGroup.
void SaveFinderGroup(const FinderPattern* group);
int ResampleSavedGroup();

void BlendSampleRows(const Point* grid, int n);

// 0 when the symbol decoded through a re-estimated fourth corner, 10 otherwise.
int DecodeWithFourthCorner();

}  // namespace barvex
