// The linear region locator: the candidate regions it hands the driver, and
// its shared pieces: the segment table, the scan frame that lets one
// implementation serve the row and the column scan, and the operations the
// scan, the assembly and the split call on each other.
#pragma once
#include <cstdint>

#include "geometry.h"

namespace barvex {

// ---- Candidate regions ----
// The candidate regions of one linear pass, found by the locator and walked
// by the driver (which may append split-off parts while it walks).

constexpr int kMaxLinearRegions = 150;
constexpr uint8_t kRegionRowScan = 1;     // bars standing upright, found along rows
constexpr uint8_t kRegionColumnScan = 2;  // bars lying flat, found down columns

struct LinearCandidateList {
    SymbolQuad quads[kMaxLinearRegions];
    int32_t count;
    uint8_t kinds[kMaxLinearRegions];
};

LinearCandidateList& Candidates();
// The locator's segment budget for the current picture: the caller's level
// sets it, and a picture gets no more than its size calls for, so that bar-like
// clutter (a checkerboard, rings) costs time in proportion to the picture.
int LocatorBudget();

// Appends the regions of the search rectangle (p0 top-left, p1 top-right, p2
// bottom-left, p3 bottom-right); returns the new count.
int LocateLinearRegions(const SymbolQuad& searchRectangle);

// ---- Segments and the scan ----
constexpr int kSegmentTableCapacity = 13381;

// One bar edge followed along the bar, in image pixels. The first end is the
// upper one in the row scan and the left one in the column scan.
struct EdgeSegment {
    int32_t x0, y0, x1, y1;
    int32_t xc, yc;
    int32_t length;
    int32_t angleClass;
    SymbolQuad band;  // two pixels either side of the segment
    int16_t box[4];   // min x, max x, min y, max y of the ends
};

// Per segment, the window where the scan's covered test may hold (its box
// widened as that test widens it) and its first end, one array each: the
// scan tests every edge pair against the whole table, eight at a time. Room
// for a block of eight read past the last segment.
constexpr int kSegmentKeyRoom = kSegmentTableCapacity + 8;
struct SegmentKeys {
    int32_t left[kSegmentKeyRoom], right[kSegmentKeyRoom], top[kSegmentKeyRoom], bottom[kSegmentKeyRoom];
    int32_t x0[kSegmentKeyRoom], y0[kSegmentKeyRoom];
};

struct SegmentTable {
    EdgeSegment segments[kSegmentTableCapacity];
    int32_t count;
    SegmentKeys keys;  // the scan's copies: packed as it starts, kept by BuildSegments
};

SegmentTable& Segments();

// The scan's view of the image: u runs along the scan lines, v across them
// (u = x, v = y for the row scan; exchanged for the column scan).
struct ScanFrame {
    bool columns;
    Point ToImage(int u, int v) const { return columns ? Point{v, u} : Point{u, v}; }
    int U(Point p) const { return columns ? p.y : p.x; }
    int V(Point p) const { return columns ? p.x : p.y; }
    int Lines() const;   // image extent across the lines (H for rows)
    int Length() const;  // extent along a line (W for rows)
    uint8_t Pixel(int u, int v) const;
    // Falling edges of n pixels of line v from u (FindFallingEdges or its column twin).
    int FallingEdges(int v, int u, int n, int rel, int abs, int32_t* out, int max) const;
};

struct EdgePairMatcher {
    int32_t maxDistance;
    int32_t capacity;
    int32_t minRun;
    int32_t countA, countB;
    const int32_t* listA;
    const int32_t* listB;
    int32_t* values;
    int32_t valueCount;
    int32_t* indexA;
    int32_t* indexB;
    int32_t pairCount;
    int32_t lineA, lineB;
};

int MatchEdgePairs(EdgePairMatcher& m);
int AngleOfSlope(int slope);
int SegmentAngle(Point a, Point b);  // AngleOfSlope of a to b, 90 for an upright line

// Follows a bar edge from P and Q (one scan line apart) in steps of two lines.
struct TrackResult {
    Point endA, endB;  // upper (left) and lower (right) end in image pixels
    int points;
};
bool TrackEdge(const ScanFrame& frame, Point p, Point q, bool upward, int expectedStep, TrackResult& out);

// The keys of the segments in the table, before a scan appends to it.
void PackSegmentKeys(SegmentTable& table);
// Appends the segments of one matched line pair; returns the mean length kept.
int BuildSegments(const ScanFrame& frame, const EdgePairMatcher& m, int bandStart);
void FilterSegments(const ScanFrame& frame);

// Region assembly of the segments of one scan (Part of the locator's second half).
int BuildLinearRegions(SymbolQuad* out, int room, const ScanFrame& frame);
int SplitAndRefineCandidates(const uint8_t* kinds, uint8_t* outKinds);

// Point helpers.
Point MoveTowards(Point a, Point b, int distance);
Point Midpoint(Point a, Point b);
int RoundedDistance(Point a, Point b);
// Which points of the quads' sides across the bars the fit takes: points
// every 20 pixels along them (regions), or their middles (seeds, whose sides
// lean with their bar, so that a fan of bars under perspective still gives
// the symbol's own top and bottom).
enum class QuadSides { Along, Middles };
bool FitRegionFromQuads(const SymbolQuad* quads, int n, SymbolQuad& out, bool rowKind, QuadSides sides);
// Wider than a third of the image and taller than a third: on a camera frame
// such a region is rarely a symbol (text, a grille, a keyboard), but a picture
// cropped around one symbol is all region.
bool IsOversizedRegion(const SymbolQuad& r, bool rowKind);

}  // namespace barvex
