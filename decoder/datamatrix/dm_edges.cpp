// Edge finders of the candidate search: monotone runs of grey values with one
// pixel of plateau or reversal bridged, placed at their gradient centroid.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "dm_search.h"

namespace barvex {
namespace {

constexpr int kMaxEdgeRun = 30;
constexpr int kSolidLineMinWidth = 640;

// Pixel k of a run: a row's pixels lie side by side (Step 1), a column's a
// stride apart (Step 0: the stride given at run time).
template <int Step>
struct RunPixels {
    const uint8_t* v;
    int64_t stride;
    int operator()(int k) const { return v[Step == 1 ? k : k * stride]; }
};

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

// Sum must hold 16 x the run's steps x the run's last position: a window's
// positions are small enough for 32 bits, a whole row's are not always.
template <class Sum = int64_t, class Pixels>
int Centroid(const Pixels& at, int i, int l, int contrast)
{
    Sum sum = 0;
    for (int k = i; k < l; ++k)
        sum += static_cast<Sum>(std::abs(at(k) - at(k + 1))) * k;
    return contrast > 0 ? static_cast<int>(16 * sum / contrast) + 8 : 16 * i + 8;
}

[[gnu::always_inline]] inline int WindowThreshold(int t, int level)
{
    if (t > 0 && t < 256)
        return t;
    if (t >= 256)
        return std::max(t % 256, std::max(10, (level - 40) / 4));
    return std::max(10, (level - 40) / 3);
}

// Records the edge of the run from i to l when it is strong and short
// enough; run lengths are counted as l - i + 2.
template <int Dir, class Sum, class Pixels>
void AddWindowEdge(const Pixels& at, int i, int l, int t, RunEdge* out, int& count)
{
    const int bright = Dir < 0 ? at(i) : at(l);
    const int contrast = std::abs(at(l) - at(i));
    const int run = l - i + 2;
    if (contrast >= WindowThreshold(t, bright) && run <= kMaxEdgeRun)
        out[count++] = RunEdge{Centroid<Sum>(at, i, l, contrast), bright, contrast, run};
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
        AddWindowEdge<Dir, int64_t>(at, i, l, t, out, count);
        i = l;
    }
    return count;
}

// A track's window is at most 61 pixels: its pixel comparisons fit in one
// word each, made 16 pixels at a time, and the search jumps from bit to bit
// instead of testing every pixel.
constexpr int kMaskedWindowMax = 64;
constexpr int kMaskedWindowPadding = 18;  // the widest load starts 2 past a 16-pixel block

// Bit p is set where the window's pixel p continues the direction to pixel
// p + 1 (step1) or p + 2 (step2), and where it lies above the maximum level.
struct WindowMasks {
    uint64_t step1, step2, bright;
};

uint64_t LowBits(int count)
{
    return count <= 0 ? 0 : count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// Bits from..to of mask (0 <= from, to <= 63).
uint64_t BitsBetween(uint64_t mask, int from, int to)
{
    return from > to ? 0 : mask & (~uint64_t{0} << from) & (~uint64_t{0} >> (63 - to));
}

#ifdef __SSE2__
// Bit p where byte p of a is above byte p of b: the saturated difference is not 0.
uint64_t Above(__m128i a, __m128i b)
{
    return ~static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(a, b), _mm_setzero_si128()))) & 0xFFFF;
}
#endif

// v holds the window's n pixels and kMaskedWindowPadding readable bytes more.
template <int Dir>
WindowMasks MasksOf(const uint8_t* v, int n, int maxLevel)
{
    uint64_t step1 = 0, step2 = 0, bright = 0;
    const int top = std::clamp(maxLevel, 0, 255);
#ifdef __SSE2__
    const __m128i level = _mm_set1_epi8(static_cast<char>(top));
    for (int k = 0; k < n; k += 16) {
        const auto at = [&](int d) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k + d)); };
        const __m128i a = at(0), b = at(1), c = at(2);
        step1 |= (Dir > 0 ? Above(b, a) : Above(a, b)) << k;
        step2 |= (Dir > 0 ? Above(c, a) : Above(a, c)) << k;
        bright |= Above(a, level) << k;
    }
#else
    for (int p = 0; p < n; ++p) {
        step1 |= uint64_t{(v[p + 1] - v[p]) * Dir > 0} << p;
        step2 |= uint64_t{(v[p + 2] - v[p]) * Dir > 0} << p;
        bright |= uint64_t{v[p] > top} << p;
    }
#endif
    if (maxLevel < 0)
        bright = ~uint64_t{0};
    return WindowMasks{step1 & LowBits(n - 1), step2 & LowBits(n - 2), bright & LowBits(n)};
}

int LowestBit(uint64_t mask)
{
    return __builtin_ctzll(mask);
}

// The pixel-by-pixel finder's result from the masks: a run starts where the
// direction's step does, goes on over single steps and bridges one pixel
// where the step of two continues it.
template <int Dir>
int MaskedWindowEdges(const uint8_t* v, int n, int maxLevel, int t, RunEdge* out, int max, int lastStart)
{
    const WindowMasks m = MasksOf<Dir>(v, n, maxLevel);
    const uint64_t starts = (Dir > 0 ? m.step1 : m.step1 & ~m.bright) & LowBits(std::min(lastStart, 63) + 1);
    const RunPixels<1> at{v, 1};
    int count = 0;
    int i = 0;
    while (count < max) {
        const uint64_t ahead = BitsBetween(starts, i, 63);
        if (ahead == 0)
            break;
        i = LowestBit(ahead);
        // A set bit at l means l + 1 (step2: l + 2) is inside the window: l stays below 64.
        int l = i + 1;
        for (;;) {
            l += LowestBit(~(m.step1 >> l));
            if ((m.step2 >> l & 1) == 0)
                break;
            l += 2;
        }
        // A rising edge ends at the first pixel above the maximum level.
        if (Dir > 0 && BitsBetween(m.bright, i + 1, l) != 0)
            l = LowestBit(BitsBetween(m.bright, i + 1, l));
        AddWindowEdge<Dir, int32_t>(at, i, l, t, out, count);
        i = l;
    }
    return count;
}

template <size_t Size>
void MoveBytes(uint8_t* to, const uint8_t* from, int at)
{
    std::memcpy(to + at, from + at, Size);
}

// Copies n bytes (2 <= n <= 64) in a few fixed-size moves, overlapping where
// n is not a multiple: a general copy of a few bytes costs more than the search.
[[gnu::always_inline]] inline void CopyShortRun(uint8_t* to, const uint8_t* from, int n)
{
    if (n >= 16) {
        for (int k = 0; k + 16 <= n; k += 16)
            MoveBytes<16>(to, from, k);
        MoveBytes<16>(to, from, n - 16);
    } else if (n >= 8) {
        MoveBytes<8>(to, from, 0);
        MoveBytes<8>(to, from, n - 8);
    } else {
        for (int k = 0; k + 2 <= n; k += 2)
            MoveBytes<2>(to, from, k);
        MoveBytes<2>(to, from, n - 2);
    }
}

template <int Dir>
int WindowEdgesAlong(const uint8_t* run, int n, int step, int maxLevel, int t, RunEdge* out, int max, int lastStart,
                     const uint8_t* readableEnd)
{
    // Longer windows are rare (a track's is never): one stride-reading search does for them.
    if (n > kMaskedWindowMax)
        return WindowEdges<Dir>(RunPixels<0>{run, step}, n, maxLevel, t, out, max, lastStart);
    if (n < 2 || lastStart < 0)
        return 0;
    // The masks never take a bit from the bytes after the window: a row with
    // enough bytes after it is searched where it lies.
    const uint8_t* v = run;
    alignas(16) uint8_t window[kMaskedWindowMax + kMaskedWindowPadding];
    if (step != 1 || readableEnd == nullptr || readableEnd - run < n + kMaskedWindowPadding) {
        // Only the window and the padding right after it are read: the rest stays untouched.
        if (step == 1)
            CopyShortRun(window, run, n);
        else
            for (int k = 0; k < n; ++k)
                window[k] = run[static_cast<int64_t>(k) * step];
        std::memset(window + n, 0, kMaskedWindowPadding);
        v = window;
    }
    return MaskedWindowEdges<Dir>(v, n, maxLevel, t, out, max, lastStart);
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
