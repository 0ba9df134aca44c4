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

void ScanRowEdges(const WorkingImage& image, int row, RowEdges& out)
{
    out.fallingCount = out.risingCount = 0;
    const uint8_t* v = image.pixels + static_cast<int64_t>(row) * image.width;
    const RunPixels<1> at{v, 1};
    const int n = image.width;
    int i = 0;
    while (i < n - 1) {
        if (v[i + 1] == v[i]) {
            ++i;
            continue;
        }
        const int dir = v[i + 1] < v[i] ? -1 : 1;
        const int l = dir < 0 ? ExtendRun<-1>(at, n, i) : ExtendRun<+1>(at, n, i);
        const int bright = dir < 0 ? v[i] : v[l];
        const int contrast = std::abs(v[l] - v[i]);
        if (contrast >= std::max(10, (215 - bright) / 3) && l - i + 1 <= kMaxEdgeRun) {
            const RunEdge e{Centroid(at, i, l, contrast), bright, contrast, l - i + 1};
            if (dir < 0 && out.fallingCount < kRowEdgesMax)
                out.falling[out.fallingCount++] = e;
            else if (dir > 0 && out.risingCount < kRowEdgesMax)
                out.rising[out.risingCount++] = e;
        }
        if (out.fallingCount >= kRowEdgesMax && out.risingCount >= kRowEdgesMax)
            break;
        i = l;
    }
}

int CountLineTransitions(const WorkingImage& image, int x0, int y0, int x1, int y1, int t)
{
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t stepX = m ? dx * 1024 / m : 0, stepY = m ? dy * 1024 / m : 0;
    int transitions = 0;
    int runStart = -1, previous = -1, dir = 0;
    auto close = [&](int end) {
        if (dir == 0 || runStart < 0)
            return;
        const int bright = std::max(runStart, end), step = std::abs(end - runStart);
        const int T = t > 0 ? t : LevelThreshold(bright);
        if (step >= T)
            ++transitions;
    };
    for (int64_t k = 0; k <= m; ++k) {
        const int64_t x = x0 + ((k * stepX) >> 10), y = y0 + ((k * stepY) >> 10);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            break;
        const int v = image.pixels[y * image.width + x];
        if (previous >= 0 && v != previous) {
            const int d = v < previous ? -1 : 1;
            if (d != dir) {
                close(previous);
                runStart = previous;
                dir = d;
            }
        }
        previous = v;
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
