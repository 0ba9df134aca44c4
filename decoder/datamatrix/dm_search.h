// The Data Matrix candidate search: L-shaped finders followed as edge tracks
// through the working image, and their pairing and ranking.
#pragma once
#include <climits>
#include <cstdint>

#include "dm_types.h"
#include "image.h"

namespace barvex {

// One edge of a pixel run: position in 1/16 px from the run's start, the
// grey level of its bright end, its contrast and its run length.
struct RunEdge {
    int32_t position;
    int32_t level;
    int32_t contrast;
    int32_t run;
};

inline bool operator==(const RunEdge& a, const RunEdge& b)
{
    return a.position == b.position && a.level == b.level && a.contrast == b.contrast && a.run == b.run;
}

// Edges along a run of n pixels (step 1 along a row, the image width down a
// column). t: the threshold parameter; maxLevel: the brightest level accepted.
// Runs that start after pixel lastStart are left out, the edges before are
// the same: a caller that can take no edge beyond a point stops there.
// readableEnd, when given, ends the memory the run lies in: a row's window
// with enough bytes after it is searched in place instead of copied first.
constexpr int kWholeWindow = INT_MAX;
int WindowEdgesFalling(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max,
                       int lastStart = kWholeWindow, const uint8_t* readableEnd = nullptr);
int WindowEdgesRising(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max,
                      int lastStart = kWholeWindow, const uint8_t* readableEnd = nullptr);

constexpr int kRowEdgesMax = 50;
struct RowEdges {
    RunEdge falling[kRowEdgesMax];
    int fallingCount;
    RunEdge rising[kRowEdgesMax];
    int risingCount;
};
void ScanRowEdges(const WorkingImage& image, int row, RowEdges& out);

// Strong transitions on the straight line between two pixels; t <= 0 takes
// the threshold from the brighter value.
int CountLineTransitions(const WorkingImage& image, int x0, int y0, int x1, int y1, int t);

// The finder legs' solid-line test; orEqual lets the product equal the allowance.
bool PassesSolidLineTest(int transitions, int length, int imageWidth, bool orEqual);

int MeasureColumnContrast(const WorkingImage& image, int x, int y0, int y1);

// Lines P-Q and R-S meet inside the image: 1 and the point; else 0.
int IntersectTrackLines(Point p, Point q, Point r, Point s, int width, int height, Point* out);

// Threshold of a track or finder from its bright level.
inline int LevelThreshold(int level)
{
    return level < 74 ? 10 : (level - 30) / 4;
}

// The finder candidates into list; the last *wideCount of them have a corner
// angle that only a wide rectangle seen from the side shows.
// rowSpacing 0: the usual rows; otherwise rows this far apart.
int FindDataMatrixCandidates(FinderCandidate* list, int findDarkOnLight, int findLightOnDark, int* wideCount,
                             int rowSpacing = 0);

// A candidate with a leg that is not solid just inside, like the L a timing
// side makes with the finder: tried after every other candidate.
bool TimingSideLike(const WorkingImage& image, const FinderCandidate& c);
// An L of short legs whose far sides do not alternate as timing sides do
// (the corner of a solid square, a letter): not worth locating. scale: the
// image's size against the picture's (its legs are that much longer).
bool ShortWithoutTimingSides(const WorkingImage& image, const FinderCandidate& c, int scale = 1);
// An L whose far sides are as solid as its legs: a square frame (a QR
// code's finder, a box round a label), where a symbol has timing sides.
bool FramedBySolidSides(const WorkingImage& image, const FinderCandidate& c);
// An L that a bar code makes of one bar and its bars' ends, in the current
// image: lines along the bar stay one grey where lines across cross bar
// after bar.
bool BarsBesideLeg(const FinderCandidate& c);
int PairDataMatrixCandidates(FinderCandidate* list, int n, int32_t* pairs, int capacity);

}  // namespace barvex
