// Line helpers of the localisation: lines through points, intersections,
// bounded line sampling, edge energy and transition counts along a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "barvex.h"
#include "dm_locate.h"
#include "dm_state.h"

namespace barvex {

DmLine LineThrough(Point a, Point b)
{
    return DmLine{double(a.x), double(a.y), double(b.x) - a.x, double(b.y) - a.y};
}

bool IntersectDmLines(const DmLine& l1, const DmLine& l2, Point* out)
{
    const double n1 = std::hypot(l1.dx, l1.dy), n2 = std::hypot(l2.dx, l2.dy);
    if (n1 == 0 || n2 == 0)
        return false;
    const double cross = l1.dx * l2.dy - l1.dy * l2.dx;
    if (std::fabs(cross) / (n1 * n2) < 1e-5)
        return false;
    const double t = ((l2.px - l1.px) * l2.dy - (l2.py - l1.py) * l2.dx) / cross;
    const double x = l1.px + t * l1.dx, y = l1.py + t * l1.dy;
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return false;
    *out = Point{static_cast<int32_t>(std::floor(x + 0.5)), static_cast<int32_t>(std::floor(y + 0.5))};
    return true;
}

Point ProjectOnLine(const DmLine& line, Point p)
{
    const double n2 = line.dx * line.dx + line.dy * line.dy;
    if (n2 == 0)
        return p;
    const double t = ((p.x - line.px) * line.dx + (p.y - line.py) * line.dy) / n2;
    return Point{static_cast<int32_t>(std::floor(line.px + t * line.dx + 0.5)),
                 static_cast<int32_t>(std::floor(line.py + t * line.dy + 0.5))};
}

Point MoveAlong(Point from, Point to, double distance)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, len = std::hypot(dx, dy);
    if (len == 0)
        return from;
    return Point{static_cast<int32_t>(std::floor(from.x + dx * distance / len + 0.5)),
                 static_cast<int32_t>(std::floor(from.y + dy * distance / len + 0.5))};
}

namespace {
int SampleLineInside(const WorkingImage& image, Point p, Point q, uint8_t* out);
}  // namespace

int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out)
{
    const WorkingImage& image = CurrentImage();
    const Point p{x0, y0}, q{x1, y1};
    // A line inside the image (the common case) needs no test per point.
    if (image.pixels != nullptr && out != nullptr && image.width <= BARVEX_MAX_IMAGE_SIDE && InsideImage(image, p) &&
        InsideImage(image, q))
        return SampleLineInside(image, p, q, out);
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2 || out == nullptr)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = ax >= ay;
    int64_t x = x0, y = y0, error = major / 2;
    for (int k = 0; k < count; ++k) {
        const bool inside = image.pixels && x >= 0 && y >= 0 && x < image.width && y < image.height;
        out[k] = inside ? image.pixels[y * image.width + x] : 128;
        if (xMajor)
            x += sx;
        else
            y += sy;
        error -= minor;
        if (error < 0) {
            error += major;
            if (xMajor)
                y += sy;
            else
                x += sx;
        }
    }
    return count;
}

namespace {

// The step of a run counts when it is at least t.
inline int Counted(int step, int t)
{
    return step >= t ? step : 0;
}

#ifdef __SSE2__

// Each lane takes the value of the nearest marked lane at or before it,
// lane 0 the carry (held in lane 0) when not marked itself; values of
// unmarked lanes must be 0. Returns each lane's value before it, and
// carries lane 15 on. Where no lane lies more than three after a marked
// one (flat steps come one or two at a time on a noisy line), two of the
// four spreading steps do.
inline __m128i CarriedBefore(__m128i value, __m128i marked, __m128i& carry)
{
    value = _mm_or_si128(value, _mm_andnot_si128(marked, carry));
    marked = _mm_or_si128(marked, _mm_cvtsi32_si128(0xFF));
    value = _mm_or_si128(value, _mm_andnot_si128(marked, _mm_slli_si128(value, 1)));
    marked = _mm_or_si128(marked, _mm_slli_si128(marked, 1));
    value = _mm_or_si128(value, _mm_andnot_si128(marked, _mm_slli_si128(value, 2)));
    marked = _mm_or_si128(marked, _mm_slli_si128(marked, 2));
    if (_mm_movemask_epi8(marked) != 0xFFFF) {
        value = _mm_or_si128(value, _mm_andnot_si128(marked, _mm_slli_si128(value, 4)));
        marked = _mm_or_si128(marked, _mm_slli_si128(marked, 4));
        value = _mm_or_si128(value, _mm_andnot_si128(marked, _mm_slli_si128(value, 8)));
    }
    const __m128i before = _mm_or_si128(_mm_slli_si128(value, 1), carry);
    carry = _mm_srli_si128(value, 15);
    return before;
}

// The state carried from one sixteen steps to the next, in lane 0.
struct RunCarry {
    __m128i direction;  // of the last step not flat: 1 up, 0xFF down, 0 none yet
    __m128i turn;       // the sample at the last turn
};

// The counted steps of the runs that end among sixteen steps starting at the
// samples a; direction is 0 on flat steps and on those beyond the profile.
__m128i EndedRuns(__m128i a, __m128i direction, __m128i floor, RunCarry& carry)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i flat = _mm_cmpeq_epi8(direction, zero);
    const int flats = _mm_movemask_epi8(flat);
    if (flats == 0xFFFF)
        return zero;
    // The direction before each step: that of the last step not flat.
    __m128i before;
    if (flats == 0) {
        before = _mm_or_si128(_mm_slli_si128(direction, 1), carry.direction);
        carry.direction = _mm_srli_si128(direction, 15);
    } else {
        before = CarriedBefore(direction, _mm_xor_si128(flat, _mm_cmpeq_epi8(zero, zero)), carry.direction);
    }
    // 1 against 0xFF: a run turns at the step's first sample.
    const __m128i turn = _mm_cmpeq_epi8(_mm_xor_si128(direction, before), _mm_set1_epi8(static_cast<char>(0xFE)));
    if (_mm_movemask_epi8(turn) == 0)
        return zero;
    const __m128i start = CarriedBefore(_mm_and_si128(a, turn), turn, carry.turn);
    const __m128i step = _mm_or_si128(_mm_subs_epu8(a, start), _mm_subs_epu8(start, a));
    return _mm_and_si128(_mm_and_si128(step, turn), _mm_cmpeq_epi8(_mm_max_epu8(step, floor), step));
}

// Runs turn where a step goes against the last step that was not flat; the
// run's step is then the difference of the samples at two turns (or at the
// profile's ends). Sixteen steps at a time, without a branch per run. Reads
// 16 bytes beyond the profile.
int ProfileEnergy(const uint8_t* s, int n, int t)
{
    alignas(16) static const uint8_t kLeading[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80)), up = _mm_set1_epi8(1);
    const __m128i floor = _mm_set1_epi8(static_cast<char>(std::max(t, 0)));
    RunCarry carry{_mm_setzero_si128(), _mm_cvtsi32_si128(s[0])};
    __m128i sum = _mm_setzero_si128();
    const int steps = n - 1;
    for (int i = 0; i < steps; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
        const __m128i as = _mm_xor_si128(a, sign), bs = _mm_xor_si128(b, sign);
        __m128i direction = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(bs, as), up), _mm_cmpgt_epi8(as, bs));
        if (steps - i < 16)
            direction = _mm_and_si128(direction,
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeading + 16 - (steps - i))));
        sum = _mm_add_epi64(sum, _mm_sad_epu8(EndedRuns(a, direction, floor, carry), _mm_setzero_si128()));
    }
    const int energy = _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
    return energy + Counted(std::abs(s[n - 1] - (_mm_cvtsi128_si32(carry.turn) & 0xFF)), t);
}

#else

// The same walk run by run: each run ends where a step goes against it.
int ProfileEnergy(const uint8_t* s, int n, int t)
{
    int energy = 0, from = s[0], direction = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int d = (s[i + 1] > s[i]) - (s[i + 1] < s[i]);
        if (d != 0 && d == -direction) {
            energy += Counted(std::abs(s[i] - from), t);
            from = s[i];
        }
        direction = d != 0 ? d : direction;
    }
    return energy + Counted(std::abs(s[n - 1] - from), t);
}

#endif

// count samples from pixel on, each `step` further (four at a time: a
// column walk is the common case besides the row copy).
void CopyStrided(const uint8_t* pixel, int64_t step, int count, uint8_t* out)
{
    if (step == 1) {
        std::memcpy(out, pixel, static_cast<size_t>(count));
        return;
    }
    int k = 0;
    for (; k + 4 <= count; k += 4, pixel += 4 * step) {
        out[k] = pixel[0];
        out[k + 1] = pixel[step];
        out[k + 2] = pixel[2 * step];
        out[k + 3] = pixel[3 * step];
    }
    for (; k < count; ++k, pixel += step)
        out[k] = *pixel;
}

// A Bresenham walk as pixel offsets from its first point. The energy search
// samples many lines of one direction and length that differ only by a
// whole-pixel shift: each of them is then a gather along the same offsets.
struct WalkOffsets {
    int64_t dx = 0, dy = 0, width = 0;      // width 0: not filled yet
    int32_t offsets[kSampleLineLimit + 3];  // the fill writes four at a time
};

// A Bresenham walk as SampleLineLimited's: a major step a point, and a
// minor step where the error drops below zero.
struct BresenhamWalk {
    int64_t major, minor, stepMajor, stepMinor;
    int64_t error, offset;  // at the current point

    void next()
    {
        offset += stepMajor;
        error -= minor;
        if (error < 0) {
            error += major;
            offset += stepMinor;
        }
    }
};

// The offsets of count points from the walk's current one. Images are at
// most BARVEX_MAX_IMAGE_SIDE wide, so every offset fits 32 bits.
void FillWalkOffsets(BresenhamWalk walk, int count, int32_t* offsets)
{
#ifdef __SSE2__
    // Four lanes, each four points on: point k + 4 lies four major steps and
    // (4 minor) / major minor steps on from point k, and one minor step more
    // where its error drops below zero on the rest of 4 minor.
    alignas(16) int32_t errors[4];
    alignas(16) int32_t first[4];
    for (int lane = 0; lane < 4; ++lane, walk.next()) {
        errors[lane] = static_cast<int32_t>(walk.error);
        first[lane] = static_cast<int32_t>(walk.offset);
    }
    const int64_t whole = 4 * walk.minor / walk.major;
    const __m128i rest = _mm_set1_epi32(static_cast<int32_t>(4 * walk.minor - whole * walk.major));
    const __m128i wrap = _mm_set1_epi32(static_cast<int32_t>(walk.major));
    const __m128i advance = _mm_set1_epi32(static_cast<int32_t>(4 * walk.stepMajor + whole * walk.stepMinor));
    const __m128i minorStep = _mm_set1_epi32(static_cast<int32_t>(walk.stepMinor));
    __m128i e = _mm_load_si128(reinterpret_cast<const __m128i*>(errors));
    __m128i o = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
    for (int k = 0; k < count; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(offsets + k), o);
        e = _mm_sub_epi32(e, rest);
        const __m128i borrow = _mm_cmpgt_epi32(_mm_setzero_si128(), e);
        e = _mm_add_epi32(e, _mm_and_si128(borrow, wrap));
        o = _mm_add_epi32(o, _mm_add_epi32(advance, _mm_and_si128(borrow, minorStep)));
    }
#else
    for (int k = 0; k < count; ++k, walk.next())
        offsets[k] = static_cast<int32_t>(walk.offset);
#endif
}

// The offsets of the walk along (dx, dy) in an image `width` wide; the last
// few walks are kept, the oldest refilled.
const int32_t* WalkOffsetsOf(int64_t dx, int64_t dy, int64_t width)
{
    static WalkOffsets walks[4];
    static int latest = 0;
    for (int i = 0; i < 4; ++i) {
        const WalkOffsets& w = walks[(latest + i) & 3];
        if (w.dx == dx && w.dy == dy && w.width == width)
            return w.offsets;
    }
    latest = (latest + 3) & 3;
    WalkOffsets& w = walks[latest];
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    const int64_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -width : width;
    const bool xMajor = ax >= ay;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    FillWalkOffsets(BresenhamWalk{major, minor, xMajor ? stepX : stepY, xMajor ? stepY : stepX, major / 2, 0}, count,
                    w.offsets);
    w.dx = dx;
    w.dy = dy;
    w.width = width;
    return w.offsets;
}

// count samples at pixel + offsets[k].
void Gather(const uint8_t* pixel, const int32_t* offsets, int count, uint8_t* out)
{
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        out[k] = pixel[offsets[k]];
        out[k + 1] = pixel[offsets[k + 1]];
        out[k + 2] = pixel[offsets[k + 2]];
        out[k + 3] = pixel[offsets[k + 3]];
    }
    for (; k < count; ++k)
        out[k] = pixel[offsets[k]];
}

// The same Bresenham walk as SampleLineLimited, for a line whose ends both
// lie inside the image (so every point does). A line along an axis is a
// strided copy, any other a gather along its walk's offsets.
int SampleLineInside(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay);
    if (major < 2)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const uint8_t* pixel = image.pixels + int64_t{p.y} * image.width + p.x;
    if (ax == 0 || ay == 0) {
        const int64_t step = ay == 0 ? (dx < 0 ? -1 : 1) : (dy < 0 ? -int64_t{image.width} : image.width);
        CopyStrided(pixel, step, count, out);
        return count;
    }
    Gather(pixel, WalkOffsetsOf(dx, dy, image.width), count, out);
    return count;
}

}  // namespace

int LineEdgeEnergy(Point p, Point q, int t)
{
    const WorkingImage& image = CurrentImage();
    if (image.pixels == nullptr)
        return 0;
    // The samples first, then their runs: a walk and a run test interleaved
    // cost more per point than the two loops apart.
    uint8_t samples[kSampleLineLimit + 16];  // room for the last sixteen-step read
    const int n = SampleLineLimited(p.x, p.y, q.x, q.y, samples);
    return n < 2 || t > 255 ? 0 : ProfileEnergy(samples, n, t);
}

int CountProfileTransitions(const uint8_t* s, int n, int t)
{
    int count = 0, i = 0;
    while (i < n - 1) {
        if (s[i + 1] == s[i]) {
            ++i;
            continue;
        }
        const int start = s[i];
        while (i + 1 < n && s[i + 1] < s[i])
            ++i;
        const int valley = s[i];
        if (start - valley >= t)
            ++count;
        while (i + 1 < n && s[i + 1] > s[i])
            ++i;
        if (s[i] - valley >= t)
            ++count;
    }
    return count;
}

}  // namespace barvex
