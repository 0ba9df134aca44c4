// Edge finders of the candidate search: monotone runs of grey values with one
// pixel of plateau or reversal bridged, placed at their gradient centroid.
#include <algorithm>
#include <cstdlib>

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
    // Longer windows are rare (a track's is never): one stride-reading search does for them.
    if (n > kMaskedWindowMax)
        return WindowEdges<Dir>(RunPixels<0>{run, step}, n, maxLevel, t, out, max, lastStart);
    return ShortWindowEdges<Dir>(run, n, step, maxLevel, t, out, max, lastStart, readableEnd);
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

// The first pixel from i on that differs from the next one, or n - 1. A
// smoothed picture has long flat stretches: past its first pixels, a
// stretch is passed 16 pixels at a time (a noisy one has short stretches,
// where setting up the wide compare would cost more than it saves).
[[gnu::always_inline]] inline int NextChange(const uint8_t* v, int n, int i)
{
    for (int k = 0; k < 2; ++k, ++i)
        if (i >= n - 1 || v[i + 1] != v[i])
            return i;
#ifdef __SSE2__
    for (; i + 17 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 1));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(a, next));
        if (same != 0xFFFF)
            return i + LowestBit(~static_cast<uint64_t>(same));
    }
#endif
    while (i < n - 1 && v[i + 1] == v[i])
        ++i;
    return i;
}

}  // namespace

void ScanRowEdges(const WorkingImage& image, int row, RowEdges& out)
{
    out.fallingCount = out.risingCount = 0;
    const uint8_t* v = image.pixels + static_cast<int64_t>(row) * image.width;
    const RunPixels<1> at{v, 1};
    const int n = image.width;
    int i = 0;
    while (i < n - 1) {
        if (v[i + 1] == v[i]) {
            i = NextChange(v, n, i + 1);
            continue;
        }
        const int dir = v[i + 1] < v[i] ? -1 : 1;
        const int l = dir < 0 ? ExtendRun<-1>(at, n, i) : ExtendRun<+1>(at, n, i);
        const int bright = dir < 0 ? v[i] : v[l];
        const int contrast = std::abs(v[l] - v[i]);
        // Most runs of a textured background fall short of the least contrast.
        if (contrast >= 10 && contrast >= (215 - bright) / 3 && l - i + 1 <= kMaxEdgeRun) {
            const RunEdge e{Centroid(at, i, l, contrast), bright, contrast, l - i + 1};
            if (dir < 0 && out.fallingCount < kRowEdgesMax)
                out.falling[out.fallingCount++] = e;
            else if (dir > 0 && out.risingCount < kRowEdgesMax)
                out.rising[out.risingCount++] = e;
            if (out.fallingCount >= kRowEdgesMax && out.risingCount >= kRowEdgesMax)
                break;
        }
        i = l;
    }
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
    const uint8_t* pixels = image.pixels;
    int transitions = 0;
    int runStart = 0, previous = pixels[walk.start], dir = 0;
    const auto close = [&](int end) {
        if (dir != 0 && std::abs(end - runStart) >= (t > 0 ? t : LevelThreshold(std::max(runStart, end))))
            ++transitions;
    };
    int64_t major = walk.start, minor = 0;
    for (int64_t k = 1; k < points; ++k) {
        major += walk.majorStride;
        minor += walk.minorStep;
        const int v = pixels[major + (minor >> 10) * walk.minorStride];
        if (v != previous) {
            const int d = v < previous ? -1 : 1;
            if (d != dir) {
                close(previous);
                runStart = previous;
                dir = d;
            }
            previous = v;
        }
    }
    close(previous);
    return transitions;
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
