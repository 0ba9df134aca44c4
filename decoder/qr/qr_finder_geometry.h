// Per-symbol services between the finder groups and the grid decoding: the
// group's finder geometry, the quadratic warp for symbols on curved
// surfaces, histogram equalization, and the re-sampling variants for
// version-1 symbols that failed the normal path.
#pragma once

#include <cstdint>

#include "qr_finder.h"
#include "qr_geometry.h"

namespace barvex {

struct QrReader;

// A finder's centre, side, box and module size in pixels.
FinderSummary SummarizeFinder(const FinderPattern& f);

// Summaries, layout code, slots and module size of a group (kind of NextFinderGroup).
void SetUpFinderGeometry(QrReader& r, const FinderPattern* group, int count, int kind);

void CorrectCurvedSymbol(QrReader& r);

// Equalizes a rectangle (x0, y0, x1, y1 inclusive) of a stride-wide image into out.
void EqualizeHistogram(const uint8_t* image, int stride, const int* rectangle, uint8_t* out);

// 0 with the fitted edge line, 10 when too few edge points were found.
int FitFinderEdge(Point from, Point to, int mode, LineFit* line);

// Re-samples the 21 x 21 grid from the stage's saved three-finder group.
int ResampleSavedGroup(QrReader& r);

void BlendSampleRows(QrGeometry& g, const Point* grid, int n);

// The 21 x 21 sample points of a version-1 symbol through a re-estimated
// fourth corner (sixteenths of a pixel); 0 when no corner results.
int FourthCornerGrid(QrReader& r, Point* points);

}  // namespace barvex
