// Edge finders of the candidate search: monotone runs of grey values with one
// pixel of plateau or reversal bridged, placed at their gradient centroid.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dm_hand_paths.h"
#include "dm_search.h"
#include "dm_window_edges.h"

namespace barvex {
namespace {

using namespace window_edges;

constexpr int kSolidLineMinWidth = 640;

// Extends a run that starts at i in the given direction (-1 falling, +1
// rising); returns its end l. One step against the direction is bridged when
// the pixel after next continues it.
template <int Dir, class Pixels>
int ExtendRun(const Pixels& at, int n, int i)
{
    int l = i + 1;
    for (;;) {
        if (l + 1 < n && (at(l + 1) - at(l)) * Dir > 0)
            l += 1;
        else if (l + 2 < n && (at(l + 2) - at(l)) * Dir > 0)
            l += 2;
        else
            break;
    }
    return l;
}

// The window finders, pixel by pixel: for windows longer than the masks hold.
template <int Dir, class Pixels>
int WindowEdges(const Pixels& at, int n, int maxLevel, int t, RunEdge* out, int max, int lastStart)
{
    int count = 0;
    int i = 0;
    while (i < n - 1 && i <= lastStart && count < max) {
        if ((at(i + 1) - at(i)) * Dir <= 0 || (Dir < 0 && at(i) > maxLevel)) {
            ++i;
            continue;
        }
        int l = ExtendRun<Dir>(at, n, i);
        if (Dir > 0) {
            // A rising edge ends at the first pixel above the maximum level.
            for (int k = i + 1; k <= l; ++k)
                if (at(k) > maxLevel) {
                    l = k;
                    break;
                }
        }
        AddWindowEdge<Dir>(at, i, l, t, out, count);
        i = l;
    }
    return count;
}

template <int Dir>
int WindowEdgesAlong(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max, int lastStart,
                     const uint8_t* readableEnd)
{
#ifdef __SSE2__
    // Longer windows are rare (a track's is never): the pixel rule does for them.
    if (UseMaskedWindow(n))
        return ShortWindowEdges<Dir>(run, n, step, maxLevel, t, out, max, lastStart, readableEnd);
#else
    (void)readableEnd;
#endif
    return WindowEdges<Dir>(RunPixels<0>{run, step}, n, maxLevel, t, out, max, lastStart);
}

}  // namespace

int WindowEdgesFalling(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max, int lastStart,
                       const uint8_t* readableEnd)
{
    return WindowEdgesAlong<-1>(run, n, step, maxLevel, t, out, max, lastStart, readableEnd);
}

int WindowEdgesRising(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max, int lastStart,
                      const uint8_t* readableEnd)
{
    return WindowEdgesAlong<+1>(run, n, step, maxLevel, t, out, max, lastStart, readableEnd);
}

namespace {

// The least contrast of an edge whose bright end has the given level.
int MinRowContrast(int level)
{
    return std::max(10, (215 - level) / 3);
}

}  // namespace

// A run starts at each change of level and ends where ExtendRun stops; its
// edge is kept when the run is short and its contrast reaches the least for
// its bright end.
void ScanRowEdges(const WorkingImage& image, int row, RowEdges& out)
{
    const uint8_t* v = image.pixels + static_cast<int64_t>(row) * image.width;
    const int n = image.width;
    RunEdge* lists[2] = {out.falling, out.rising};
    int counts[2] = {0, 0};
    const RunPixels<1> at{v, 1};
    for (int i = 0; i < n - 1 && counts[0] + counts[1] < 2 * kRowEdgesMax;) {
        if (v[i + 1] == v[i]) {
            ++i;
            continue;
        }
        const int up = v[i + 1] > v[i];
        const int l = up ? ExtendRun<+1>(at, n, i) : ExtendRun<-1>(at, n, i);
        const int bright = std::max(v[i], v[l]), contrast = bright - std::min(v[i], v[l]);
        if (contrast >= MinRowContrast(bright) && l - i + 1 <= kMaxEdgeRun && counts[up] < kRowEdgesMax)
            lists[up][counts[up]++] = RunEdge{Centroid(at, i, l, contrast), bright, contrast, l - i + 1};
        i = l;
    }
    out.fallingCount = counts[0];
    out.risingCount = counts[1];
}

namespace {

// A line's points from its start: the longer axis moves one pixel a point,
// the shorter one by `minorStep` 1024ths of a pixel, rounded down.
struct LineWalk {
    int64_t start;        // the first point's pixel index
    int64_t majorStride;  // pixel index change a point along the longer axis
    int64_t minorStride;  // and for a whole pixel along the shorter one
    int64_t minorStep;
};

// How many points from the start lie inside the image: the walk stops at the
// first outside. Both coordinates move one way only, so when the first and
// the last point are inside, all are; else the first outside is searched for.
int64_t PointsInside(const WorkingImage& image, int x0, int y0, int64_t stepX, int64_t stepY, int64_t m)
{
    const auto inside = [&](int64_t k) {
        const int64_t x = x0 + ((k * stepX) >> 10), y = y0 + ((k * stepY) >> 10);
        return x >= 0 && y >= 0 && x < image.width && y < image.height;
    };
    if (!inside(0))
        return 0;
    if (inside(m))
        return m + 1;
    int64_t lo = 0, hi = m;  // inside(lo), !inside(hi)
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (inside(mid) ? lo : hi) = mid;
    }
    return hi;
}

// Whether the run from level a to level b reaches the threshold t, or for
// t <= 0 that of its brighter end.
[[gnu::always_inline]] inline int Strong(int a, int b, int t)
{
    return std::abs(b - a) >= (t > 0 ? t : LevelThreshold(std::max(a, b)));
}

// The transitions along a walk of `points` points, point by point: a step
// against the run under way (or the line's first change) ends that run at
// the point before the step.
int CountWalkTransitions(const uint8_t* pixels, const LineWalk& walk, int64_t points, int t)
{
    int transitions = 0, direction = 0, runStart = 0;
    int64_t major = walk.start, minor = 0;
    int previous = pixels[walk.start];
    for (int64_t k = 1; k < points; ++k) {
        major += walk.majorStride;
        minor += walk.minorStep;
        const int point = pixels[major + (minor >> 10) * walk.minorStride];
        const int step = (point > previous) - (point < previous);
        if (step != 0 && step != direction) {
            if (direction != 0 && Strong(runStart, previous, t))
                ++transitions;
            runStart = previous;
            direction = step;
        }
        previous = point;
    }
    return transitions + (direction != 0 && Strong(runStart, previous, t));
}

}  // namespace

int CountLineTransitions(const WorkingImage& image, int x0, int y0, int x1, int y1, int t)
{
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    if (m == 0)
        return 0;  // a single point has no transition
    const int64_t stepX = dx * 1024 / m, stepY = dy * 1024 / m;
    const int64_t points = PointsInside(image, x0, y0, stepX, stepY, m);
    if (points < 2)
        return 0;
    // One of the steps is a whole pixel: the walk moves along that axis.
    const int64_t w = image.width;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const LineWalk walk{y0 * w + x0, xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? w : -w), xMajor ? w : 1,
                        xMajor ? stepY : stepX};
    return CountWalkTransitions(image.pixels, walk, points, t);
}

bool PassesSolidLineTest(int transitions, int length, int imageWidth, bool orEqual)
{
    // The allowance shrinks with the image width's correction; an image narrower
    // than the smallest camera frame is taken as one, or a long leg in a small
    // picture would be allowed no transition at all.
    const int64_t divisor = 64 - 2 * int64_t{std::max(imageWidth, kSolidLineMinWidth)};
    // An image 32 pixels wide has no correction term (the divisor would be zero).
    const int64_t correction = divisor != 0 ? (34 * int64_t{length} + 1) / divisor : 0;
    const int64_t allowance = int64_t{length} * (20 + correction);
    const int64_t product = int64_t{transitions} * 100;
    return orEqual ? product <= allowance : product < allowance;
}

int MeasureColumnContrast(const WorkingImage& image, int x, int y0, int y1)
{
    int lo = 255, hi = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, image.height - 1); ++y) {
        const int v = image.pixels[static_cast<int64_t>(y) * image.width + x];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (hi < lo)
        return 10;
    return (hi - lo) * 2 > 32 ? (hi - lo) * 2 / 3 : 10;
}

int IntersectTrackLines(Point p, Point q, Point r, Point s, int width, int height, Point* out)
{
    const int64_t h = (int64_t{q.y} - p.y) * (int64_t{s.x} - r.x);
    const int64_t g = (int64_t{q.x} - p.x) * (int64_t{s.y} - r.y);
    if (h == g)
        return 0;
    const __int128 x = (static_cast<__int128>(int64_t{r.y} - p.y) * (int64_t{q.x} - p.x) * (int64_t{s.x} - r.x) +
                        static_cast<__int128>(p.x) * h - static_cast<__int128>(g) * r.x) /
                       (h - g);
    const __int128 y = (static_cast<__int128>(g) * p.y +
                        static_cast<__int128>(int64_t{r.x} - p.x) * (int64_t{s.y} - r.y) * (int64_t{q.y} - p.y) -
                        static_cast<__int128>(r.y) * h) /
                       (g - h);
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    *out = Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return 1;
}

}  // namespace barvex
