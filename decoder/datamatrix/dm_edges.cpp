// Edge finders of the candidate search: monotone runs of grey values with one
// pixel of plateau or reversal bridged, placed at their gradient centroid.
#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// A row is searched 64 pixels at a time from bit masks: a noisy row changes
// direction every two or three pixels, and a test per pixel would mispredict
// at nearly every run. Bit p of each mask tells about pixel base + p.
struct RowBlock {
    uint64_t change;    // the next pixel differs
    uint64_t rise;      // the next pixel is brighter
    uint64_t goesUp;    // a rising run goes on: the next pixel, or the one after, is brighter
    uint64_t goesDown;  // and a falling one
    // The next two pixels are the same as this one, so every run ends here at
    // the latest; set only in a block whose grey levels, the two pixels after
    // it included, span less than the least contrast: none of its own runs
    // is kept.
    uint64_t quietEnd;
};

constexpr int kRowBlock = 64;
constexpr int kRowBlockReach = kRowBlock + 2;  // a block's masks look two pixels past it

// The bits below k: none up to 0, all of them from 64 on.
[[gnu::always_inline]] inline uint64_t LowBits(int k)
{
    return k >= 64 ? ~uint64_t{0} : (uint64_t{1} << std::max(k, 0)) - 1;
}

#ifdef __SSE2__
// The least (Least) or the greatest byte of x, in its lowest byte.
template <bool Least>
[[gnu::always_inline]] inline __m128i FoldBytes(__m128i x)
{
    const auto pick = [](__m128i a, __m128i b) { return Least ? _mm_min_epu8(a, b) : _mm_max_epu8(a, b); };
    x = pick(x, _mm_srli_si128(x, 8));
    x = pick(x, _mm_srli_si128(x, 4));
    x = pick(x, _mm_srli_si128(x, 2));
    return pick(x, _mm_srli_si128(x, 1));
}
#endif

// The masks of the kRowBlock pixels from p, whose kRowBlockReach bytes are
// readable; left: the row's pixels from p on. A step needs the pixel it goes
// to, so the row's last pixels continue no run and change nothing.
RowBlock MasksFrom(const uint8_t* p, int left)
{
    uint64_t up1 = 0, down1 = 0, up = 0, down = 0;
    int darkest = 255, brightest = 0;
#ifdef __SSE2__
    __m128i low = _mm_set1_epi8(-1), high = _mm_setzero_si128();
    for (int k = 0; k < kRowBlock; k += 16) {
        const auto load = [&](int d) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + d)); };
        const __m128i a = Signed(load(0)), b = Signed(load(1)), c = Signed(load(2));
        const __m128i rise1 = _mm_cmpgt_epi8(b, a), fall1 = _mm_cmpgt_epi8(a, b);
        up1 |= Above(b, a) << k;
        down1 |= Above(a, b) << k;
        up |= static_cast<uint64_t>(_mm_movemask_epi8(_mm_or_si128(rise1, _mm_cmpgt_epi8(c, a)))) << k;
        down |= static_cast<uint64_t>(_mm_movemask_epi8(_mm_or_si128(fall1, _mm_cmpgt_epi8(a, c)))) << k;
        low = _mm_min_epu8(low, _mm_min_epu8(load(0), load(2)));
        high = _mm_max_epu8(high, _mm_max_epu8(load(0), load(2)));
    }
    low = FoldBytes<true>(low);
    high = FoldBytes<false>(high);
    darkest = _mm_cvtsi128_si32(low) & 0xFF;
    brightest = _mm_cvtsi128_si32(high) & 0xFF;
#else
    for (int k = 0; k < kRowBlock; ++k) {
        up1 |= uint64_t{p[k + 1] > p[k]} << k;
        down1 |= uint64_t{p[k + 1] < p[k]} << k;
        up |= uint64_t{p[k + 1] > p[k] || p[k + 2] > p[k]} << k;
        down |= uint64_t{p[k + 1] < p[k] || p[k + 2] < p[k]} << k;
    }
    for (int k = 0; k < kRowBlockReach; ++k) {
        darkest = std::min<int>(darkest, p[k]);
        brightest = std::max<int>(brightest, p[k]);
    }
#endif
    const uint64_t inside1 = LowBits(left - 1), inside2 = LowBits(left - 2);
    // Past the row's end only the step of one counts, while it stays inside.
    const uint64_t ending = inside1 & ~inside2;
    const uint64_t change = (up1 | down1) & inside1;
    // The least contrast is 10 at any level; the pixels after the row's end
    // can only widen the span.
    const uint64_t flat = ~change & inside1;
    const uint64_t quietEnd = brightest - darkest < 10 ? flat & (flat >> 1) : 0;
    return RowBlock{change, up1 & inside1, (up & inside2) | (up1 & ending), (down & inside2) | (down1 & ending),
                    quietEnd};
}

// The row's blocks, read in order; the last one is copied when the image
// ends before its reach.
struct RowBlocks {
    const uint8_t* v;
    int n;
    const uint8_t* readableEnd;
    int base;
    RowBlock block;

    void load()
    {
        const uint8_t* p = v + base;
        const int left = n - base;
        if (readableEnd - p >= kRowBlockReach) {
            block = MasksFrom(p, left);
            return;
        }
        uint8_t tail[kRowBlockReach] = {};
        std::memcpy(tail, p, static_cast<size_t>(left));
        block = MasksFrom(tail, left);
    }

    // Makes the block hold pixel i (i < n).
    [[gnu::always_inline]] void moveTo(int i)
    {
        while (i - base >= kRowBlock) {
            base += kRowBlock;
            load();
        }
    }

    // The first pixel from i on that differs from the next one, or n - 1.
    [[gnu::always_inline]] int nextChange(int i)
    {
        for (;;) {
            moveTo(i);
            const uint64_t ahead = block.change >> (i - base);
            if (ahead != 0)
                return i + LowestBit(ahead);
            i = base + kRowBlock;
            if (i >= n - 1)
                return n - 1;
        }
    }

    // Where the walk may go on from instead of the run that starts at i: the
    // block's last quiet end after i, when there is one, else i. The runs
    // between lie within the quiet block and none of them is kept; the first
    // run after that end starts where the walk would have started it.
    [[gnu::always_inline]] int passQuiet(int i) const
    {
        return block.quietEnd >> (i - base) != 0 ? base + 63 - __builtin_clzll(block.quietEnd) : i;
    }

    // 1 where the run from i rises, 0 where it falls.
    [[gnu::always_inline]] int rises(int i) const { return static_cast<int>(block.rise >> (i - base) & 1); }

    // The end of the run that starts at i: the first pixel after i that does
    // not go on. Where the step of one fails and the step of two goes on,
    // the pixel after also goes on: a walk over one pixel at a time stops
    // where a bridge over the failing one would.
    [[gnu::always_inline]] int runEnd(int i, int up)
    {
        int l = i + 1;
        for (;;) {
            moveTo(l);
            // Both masks are shifted before one is picked: the pick, which
            // waits for the direction, does not hold up the search.
            const uint64_t stopsUp = ~block.goesUp >> (l - base), stopsDown = ~block.goesDown >> (l - base);
            const uint64_t stops = up ? stopsUp : stopsDown;
            if (stops != 0)
                return l + LowestBit(stops);
            l = base + kRowBlock;
        }
    }
};

// The centroid of the run from i to l (at most kMaxEdgeRun pixels) in a row
// whose readable memory ends at readableEnd.
[[gnu::always_inline]] inline int RowCentroid(const uint8_t* v, int i, int l, int contrast, const uint8_t* readableEnd)
{
    if (__builtin_expect(l - i <= 17 && readableEnd - (v + i) >= 18, 1))
        return 16 * i + 16 * RowWeightedSteps(v, i, l) / contrast + 8;
    return Centroid(RunPixels<1>{v, 1}, i, l, contrast);
}

// The least contrast of an edge whose bright end has the given level:
// max(10, (215 - level) / 3), looked up by every run of a row.
struct MinContrasts {
    uint8_t of[256];
    constexpr MinContrasts() : of{}
    {
        for (int level = 0; level < 256; ++level)
            of[level] = static_cast<uint8_t>(std::max(10, (215 - level) / 3));
    }
};
constexpr MinContrasts kMinContrasts;

// A run whose edge the row keeps; its direction is that of its ends.
struct KeptRun {
    int start, end;
};

// The runs a row keeps, at most kRowEdgesMax of each direction, in order.
// Every run found is written after the last one kept and taken by a flag:
// a noisy row's runs pass or fail the contrast test at random, and a branch
// on it would be guessed wrong half the time.
struct KeptRuns {
    KeptRun runs[2 * kRowEdgesMax + 1];
    int count = 0;
    int rising = 0;

    [[gnu::always_inline]] void offer(const KeptRun& run, int rises, bool kept)
    {
        runs[count] = run;
        const int ofDirection = rises ? rising : count - rising;
        const int taken = kept & (ofDirection < kRowEdgesMax);
        count += taken;
        rising += taken & rises;
    }
    bool full() const { return count == 2 * kRowEdgesMax; }
};

// The row's runs, and those of them kept: the contrast test is made on
// every run, the centroid only on the kept ones.
void FindKeptRuns(const uint8_t* v, int n, const uint8_t* readableEnd, KeptRuns& kept)
{
    RowBlocks blocks{v, n, readableEnd, 0, {}};
    blocks.load();
    for (int i = blocks.nextChange(0); i < n - 1 && !kept.full(); i = blocks.nextChange(i)) {
        // A camera frame's paper is mostly such quiet blocks of small runs.
        if (const int quiet = blocks.passQuiet(i); quiet != i) {
            i = quiet;
            continue;
        }
        const int up = blocks.rises(i);
        const int l = blocks.runEnd(i, up);
        // A rising run ends at its bright end, a falling one starts there.
        const int bright = std::max(v[i], v[l]), contrast = bright - std::min(v[i], v[l]);
        // Most runs of a textured background fall short of the least contrast.
        kept.offer(KeptRun{i, l}, up, (contrast >= kMinContrasts.of[bright]) & (l - i + 1 <= kMaxEdgeRun));
        i = l;
    }
}

// The edge of a kept run from i to l.
[[gnu::always_inline]] inline RunEdge RowEdge(const uint8_t* v, int i, int l, const uint8_t* readableEnd)
{
    const int bright = std::max(v[i], v[l]), contrast = bright - std::min(v[i], v[l]);
    return RunEdge{RowCentroid(v, i, l, contrast, readableEnd), bright, contrast, l - i + 1};
}

}  // namespace

void ScanRowEdges(const WorkingImage& image, int row, RowEdges& out)
{
    const uint8_t* v = image.pixels + static_cast<int64_t>(row) * image.width;
    const uint8_t* end = image.pixels + static_cast<int64_t>(image.width) * image.height;
    KeptRuns kept;
    if (image.width >= 2)
        FindKeptRuns(v, image.width, end, kept);
    RunEdge* lists[2] = {out.falling, out.rising};
    int counts[2] = {0, 0};
    for (int k = 0; k < kept.count; ++k) {
        const KeptRun& r = kept.runs[k];
        const int rises = v[r.end] > v[r.start];  // a run always ends past its start's level
        lists[rises][counts[rises]++] = RowEdge(v, r.start, r.end, end);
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

// A line is read kLineChunk points at a time into a buffer that starts with
// the point before them; bit j of its step masks tells about the step from
// buffer point j to point j + 1.
constexpr int kLineChunk = 64;
struct LineChunk {
    uint8_t points[kLineChunk + 16];  // the point before, the chunk's, and room for the last loads
};

// Whether a run of one direction is under way after each step: set by a step
// that way, kept over equal points; `before` is the state before the chunk.
// A flat stretch takes the state of the step before it: a carry started
// there ripples through the stretch's bits and stops at its end.
[[gnu::always_inline]] inline uint64_t RunUnderWay(uint64_t steps, uint64_t flat, uint64_t before)
{
    const uint64_t sum = ((steps << 1) | before) + flat;
    return steps | ((sum ^ flat) & flat);
}

// The transitions along a walk of `points` points. A noisy line turns every
// pixel or two, and a branch on each turn would be guessed wrong about half
// the time: the turns are found 64 steps at a time from bit masks, and only
// they are visited, each with the same few steps.
int CountWalkTransitions(const uint8_t* pixels, const LineWalk& walk, int64_t points, int t)
{
    int transitions = 0;
    LineChunk chunk;
    chunk.points[0] = pixels[walk.start];
    int runStart = 0, started = 0;      // the level the run under way started from; whether there is one
    uint64_t rising = 0, falling = 0;  // the direction of the run under way, in bit 0
    int64_t major = walk.start, minor = 0;
    for (int64_t done = 1; done < points; done += kLineChunk) {
        const int n = static_cast<int>(std::min<int64_t>(kLineChunk, points - done));
        for (int k = 1; k <= n; ++k) {
            major += walk.majorStride;
            minor += walk.minorStep;
            chunk.points[k] = pixels[major + (minor >> 10) * walk.minorStride];
        }
        // A short chunk ends in equal points: they change nothing.
        std::memset(chunk.points + n + 1, chunk.points[n], kLineChunk - n);
        const StepMasks steps = StepsFrom(chunk.points, kLineChunk);
        const uint64_t flat = ~(steps.up | steps.down);
        const uint64_t risingAfter = RunUnderWay(steps.up, flat, rising);
        const uint64_t fallingAfter = RunUnderWay(steps.down, flat, falling);
        // A step against the run under way (or the line's first change) ends
        // that run at the point before the step.
        uint64_t turns = (steps.up & ~(risingAfter << 1 | rising)) | (steps.down & ~(fallingAfter << 1 | falling));
        while (turns != 0) {
            const int end = chunk.points[LowestBit(turns)];
            turns &= turns - 1;
            transitions += started & Strong(runStart, end, t);
            runStart = end;
            started = 1;
        }
        rising = risingAfter >> 63;
        falling = fallingAfter >> 63;
        chunk.points[0] = chunk.points[n];
    }
    return transitions + (started & Strong(runStart, chunk.points[0], t));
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
