// Localisation of one Data Matrix symbol from its L-shaped finder: the size
// class, the refined finder and region edges, the modules per region, the
// lattice of region corners; then lattice smoothing and module sampling.
#pragma once
#include <cstdint>

#include "dm_types.h"
#include "image.h"

namespace barvex {

// A straight line through a point along a direction (both in pixels).
struct DmLine {
    double px, py;
    double dx, dy;
};

DmLine LineThrough(Point a, Point b);
// Rounded intersection; false for parallel lines (the corner then keeps its value).
bool IntersectDmLines(const DmLine& l1, const DmLine& l2, Point* out);
// The same with the lengths of the lines' directions given: a sweep meets
// one guide with many lines of one direction.
bool IntersectDmLinesOfLengths(const DmLine& l1, double length1, const DmLine& l2, double length2, Point* out);
// The point of the line nearest to p, rounded.
Point ProjectOnLine(const DmLine& line, Point p);
// `from` moved `distance` pixels toward `to`, rounded (from itself when they coincide).
Point MoveAlong(Point from, Point to, double distance);

inline bool InsideImage(const WorkingImage& image, Point p)
{
    return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height;
}

// Bresenham samples of the working image from (x0, y0) to (x1, y1), 128
// outside; at most 2000, none when the larger coordinate difference is below 2.
constexpr int kSampleLineLimit = 2000;
int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out);

// Sum of the grey steps of at least t along the line, monotone runs merged.
int LineEdgeEnergy(Point p, Point q, int t);
// Falls and rises of at least t in a sample run.
int CountProfileTransitions(const uint8_t* samples, int n, int t);

// Moves a and b onto the strongest edge line near them; inner is a point on
// the symbol's side. b may move beside a by up to `reach` more (0: the span's
// sixteenth), for a far corner that was only guessed. guessed: the line a-b
// is a first guess, not a found edge, and the tilts are also tried around
// it. Returns the best score (0 when nothing was searched).
int RefineLegEdge(Point* a, Point* b, Point inner, int range, int reach = 0, bool guessed = false);
// The edge on a cross line whose samples rise from inside to outside (a
// dark finder's; a light one's samples are turned over first): the
// strongest monotone rising run, or among runs nearly as strong the one
// nearest the line's middle. Steps into white (255) end a run; only runs
// climbing more than 10 count. Its centroid of steps, in samples, or -1 for
// none.
double RisingEdgeNearMiddle(const uint8_t* samples, int n);
// Refines the line a-b by edge votes; inner lies inside the symbol and
// polarity 1 means a dark finder. 1 and the line, or 0 and the line through a, b.
int RefineLineByVotes(Point a, Point b, int divisor, Point inner, int polarity, DmLine* line);

// Size detection of the region at the L's corner (fills regionRows / regionCols
// and the region layout); 0 or -1, -2, -3, -5.
int DetectRegionSize(DataMatrixGeometry& g);
int SnapRegionSize(DataMatrixGeometry& g);
int DecideRegionSize(int vr, int vc, int r, int c, int sizeClass, int minimum, int* rows, int* cols);
int CountBorderModules(const uint8_t* profile, int n, int* count);

// An L read off the corner where a symbol's timing sides meet: dashed legs,
// the symbol's solid finder opposite them.
bool LooksLikeTimingCorner(const FinderAttempt& attempt);

int EstimateSizeClass(Point p0, Point p1, Point p2);
// firstClass 0 starts a rectangle as a one-region rectangle (after a
// two-region reading that did not decode); -2 lets the legs decide.
constexpr int kAnyClass = -2;
int LocateDataMatrix(const FinderAttempt& attempt, DataMatrixGeometry& g, int firstClass = kAnyClass);
int LocateCornerRegion(const FinderAttempt& attempt, DataMatrixGeometry& g);
int ExtendRegionLattice(const FinderAttempt& attempt, DataMatrixGeometry& g);
// splitRectangle lets a one-region rectangle whose size does not fit be read
// as a two-region rectangle seen from the side.
int LocateLargeSymbol(const FinderAttempt& attempt, DataMatrixGeometry& g, bool splitRectangle = false);

// Initial region layout of a size class.
void InitialLayout(DataMatrixGeometry& g);

void SmoothLattice(DataMatrixGeometry& g);
// 0, or -1 when a side of a single-region symbol cannot be measured.
int SampleDataMatrixGrid(DataMatrixGeometry& g);

}  // namespace barvex
