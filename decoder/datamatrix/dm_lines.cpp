// Line helpers of the localisation: lines through points, intersections,
// bounded line sampling, edge energy and transition counts along a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define BARVEX_DM_SHUFFLE_ENERGY 1
#endif

#include "barvex.h"
#include "dm_locate.h"
#include "dm_state.h"
#include "dm_window_edges.h"

namespace barvex {

DmLine LineThrough(Point a, Point b)
{
    return DmLine{double(a.x), double(a.y), double(b.x) - a.x, double(b.y) - a.y};
}

bool IntersectDmLines(const DmLine& l1, const DmLine& l2, Point* out)
{
    return IntersectDmLinesOfLengths(l1, std::hypot(l1.dx, l1.dy), l2, std::hypot(l2.dx, l2.dy), out);
}

bool IntersectDmLinesOfLengths(const DmLine& l1, double n1, const DmLine& l2, double n2, Point* out)
{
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

// The least points per stretch (see SampleLineByStretches) for which a
// line is sampled stretch by stretch: below, the gather costs less (a column
// stretch costs more than a row stretch).
constexpr int64_t kMinRowStretch = 3;
constexpr int64_t kMinColumnStretch = 5;

// The step of a run counts when it is at least t.
inline int Counted(int step, int t)
{
    return step >= t ? step : 0;
}

using window_edges::StepMasks;
using window_edges::StepsFrom;

// The steps not flat whose last step before them that was not flat is
// marked, one on, in `after` (bit 0: the one before these 64). A run of flat
// steps passes that mark on to the step after it: adding the run's first bit
// carries through the run.
inline uint64_t Following(uint64_t after, uint64_t flat)
{
    return (after | (flat + (after & flat))) & ~flat;
}

// Runs turn where a step goes against the last step that was not flat; the
// run's step is then the difference of the samples at two turns (or at the
// profile's ends). The turns of 64 steps at a time come from bit masks.
struct TurnFinder {
    uint64_t lastUp = 0, lastDown = 0;  // the last step not flat so far, in bit 0

    // The turns among the next `steps` (at most 64) steps from s. Reads 16
    // bytes beyond the last step.
    uint64_t next(const uint8_t* s, int steps) { return turnsOf(StepsFrom(s, steps)); }

    // The turns among the next 64 steps, given as masks.
    uint64_t turnsOf(StepMasks m)
    {
        const uint64_t flat = ~(m.up | m.down);
        const uint64_t turns =
            (m.down & Following((m.up << 1) | lastUp, flat)) | (m.up & Following((m.down << 1) | lastDown, flat));
        if (~flat != 0) {
            const int last = 63 - __builtin_clzll(~flat);
            lastUp = (m.up >> last) & 1;
            lastDown = (m.down >> last) & 1;
        }
        return turns;
    }
};

// Turn by turn from the masks: a few instructions a turn, without a branch
// per step. Reads 16 bytes beyond the profile.
int ProfileEnergyByTurns(const uint8_t* s, int n, int t)
{
    int energy = 0, from = s[0];
    TurnFinder finder;
    for (int i = 0; i < n - 1; i += 64) {
        const uint8_t* block = s + i;
        for (uint64_t turns = finder.next(block, std::min(n - 1 - i, 64)); turns != 0; turns &= turns - 1) {
            const int sample = block[__builtin_ctzll(turns)];
            energy += Counted(std::abs(sample - from), t);
            from = sample;
        }
    }
    return energy + Counted(std::abs(s[n - 1] - from), t);
}

#ifdef BARVEX_DM_SHUFFLE_ENERGY

// For each set of turns among eight steps, the positions of its turns first
// (the shuffle that packs their samples together).
struct PackOrders {
    uint64_t order[256];

    constexpr PackOrders() : order()
    {
        for (int bits = 0; bits < 256; ++bits) {
            int packed = 0;
            for (int k = 0; k < 8; ++k)
                if (bits >> k & 1)
                    order[bits] |= uint64_t(k) << (8 * packed++);
        }
    }
};
constexpr PackOrders kPackOrders;

bool CpuHasShuffleAndPopcount()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}

// A noisy line turns every two or three steps: its turn samples are packed
// eight steps at a time by a shuffle, then the steps between neighbours are
// thresholded and summed sixteen at a time. Costs about the same per step
// whether the line turns often or seldom. Reads 16 bytes beyond the profile.
[[gnu::target("ssse3,popcnt")]] int ProfileEnergyPacked(const uint8_t* s, int n, int t)
{
    alignas(16) uint8_t packed[kSampleLineLimit + 32];  // the profile's ends and its turns
    int count = 1;
    packed[0] = s[0];
    TurnFinder finder;
    for (int i = 0; i < n - 1; i += 64) {
        const uint8_t* block = s + i;
        const int steps = std::min(n - 1 - i, 64);
        uint64_t turns = finder.next(block, steps);
        const int eights = (steps + 7) >> 3;
        // A shuffle per eight steps pays where they turn more than about
        // once: a copy per turn costs about half a shuffle.
        if (2 * __builtin_popcountll(turns) > eights) {
#pragma GCC unroll 8
            for (int at = 0; at < 8 * eights; at += 8, turns >>= 8) {
                const unsigned bits = static_cast<unsigned>(turns) & 0xFF;
                const __m128i samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + at));
                const __m128i order = _mm_cvtsi64_si128(static_cast<long long>(kPackOrders.order[bits]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(packed + count), _mm_shuffle_epi8(samples, order));
                count += __builtin_popcount(bits);
            }
        } else {
            for (; turns != 0; turns &= turns - 1)
                packed[count++] = block[__builtin_ctzll(turns)];
        }
    }
    packed[count++] = s[n - 1];
    // Steps past the last one are zero: they add nothing.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(packed + count), _mm_set1_epi8(static_cast<char>(s[n - 1])));
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(std::max(t, 0)));
    __m128i sum = _mm_setzero_si128();
    for (int k = 1; k < count; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(packed + k));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(packed + k - 1));
        const __m128i step = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
        const __m128i counted = _mm_cmpeq_epi8(_mm_max_epu8(step, threshold), step);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_and_si128(step, counted), _mm_setzero_si128()));
    }
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
}

bool CpuHasByteCompress()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt");
}

// For each lane the one before it: lane k takes lane k - 1.
struct PreviousLanes {
    uint8_t lane[64];

    constexpr PreviousLanes() : lane()
    {
        for (int k = 1; k < 64; ++k)
            lane[k] = static_cast<uint8_t>(k - 1);
    }
};
constexpr PreviousLanes kPreviousLanes;

// Where the processor compresses bytes by a mask, the turn samples of 64
// steps are packed by one instruction and the steps between them
// thresholded and summed 64 at a time, in registers. Reads no byte beyond
// the profile.
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")]] int ProfileEnergyCompressed(const uint8_t* s, int n,
                                                                                              int t)
{
    const __m512i previous = _mm512_loadu_si512(kPreviousLanes.lane);
    const __m512i threshold = _mm512_set1_epi8(static_cast<char>(std::max(t, 0)));
    __m512i sum = _mm512_setzero_si512();
    TurnFinder finder;
    int from = s[0];  // the last turn so far
    for (int i = 0; i < n - 1; i += 64) {
        const int steps = std::min(n - 1 - i, 64);
        const __mmask64 valid = steps == 64 ? ~__mmask64{0} : (__mmask64{1} << steps) - 1;
        const __m512i here = _mm512_maskz_loadu_epi8(valid, s + i);
        const __m512i next = _mm512_maskz_loadu_epi8(valid, s + i + 1);
        const uint64_t turns = finder.turnsOf(StepMasks{_mm512_cmpgt_epu8_mask(next, here) & valid,
                                                        _mm512_cmplt_epu8_mask(next, here) & valid});
        const __m512i packed = _mm512_maskz_compress_epi8(turns, here);
        // Each turn against the one before it, the first against `from`.
        const __m512i before =
            _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(static_cast<char>(from)), ~__mmask64{1}, previous, packed);
        const __m512i step = _mm512_or_si512(_mm512_subs_epu8(packed, before), _mm512_subs_epu8(before, packed));
        const int count = __builtin_popcountll(turns);
        const __mmask64 turnLanes = count == 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
        const __mmask64 counted = _mm512_cmpge_epu8_mask(step, threshold) & turnLanes;
        sum = _mm512_add_epi64(sum, _mm512_sad_epu8(_mm512_maskz_mov_epi8(counted, step), _mm512_setzero_si512()));
        from = turns != 0 ? s[i + 63 - __builtin_clzll(turns)] : from;
    }
    alignas(64) int64_t sums[8];
    _mm512_store_si512(sums, sum);
    int64_t energy = 0;
    for (const int64_t part : sums)
        energy += part;
    return static_cast<int>(energy) + Counted(std::abs(s[n - 1] - from), t);
}

#endif

// The energy paths: 0 every processor's, 1 with a byte shuffle, 2 with a
// byte compression; null where the processor lacks one. Each reads 16
// bytes beyond the profile.
using EnergyPath = int (*)(const uint8_t* s, int n, int t);
constexpr int kEnergyPathCount = 3;

struct EnergyPaths {
    EnergyPath path[kEnergyPathCount] = {};

    EnergyPaths()
    {
        path[0] = ProfileEnergyByTurns;
#ifdef BARVEX_DM_SHUFFLE_ENERGY
        if (CpuHasShuffleAndPopcount())
            path[1] = ProfileEnergyPacked;
        if (CpuHasByteCompress())
            path[2] = ProfileEnergyCompressed;
#endif
    }
    EnergyPath fastest() const { return path[2] ? path[2] : path[1] ? path[1] : path[0]; }
};

const EnergyPaths& AvailableEnergyPaths()
{
    static const EnergyPaths paths;
    return paths;
}

// Reads 16 bytes beyond the profile.
int ProfileEnergy(const uint8_t* s, int n, int t)
{
    static const EnergyPath fastest = AvailableEnergyPaths().fastest();
    return fastest(s, n, t);
}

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
// The walk of SampleLineClipped on pixel offsets: a major step a point, and
// a minor step where the error drops below zero.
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
    LocateScratch& scratch = DmState().locate;
    WalkOffsets* walks = scratch.walks;
    int32_t& latest = scratch.latestWalk;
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
    for (; k + 8 <= count; k += 8) {
        out[k] = pixel[offsets[k]];
        out[k + 1] = pixel[offsets[k + 1]];
        out[k + 2] = pixel[offsets[k + 2]];
        out[k + 3] = pixel[offsets[k + 3]];
        out[k + 4] = pixel[offsets[k + 4]];
        out[k + 5] = pixel[offsets[k + 5]];
        out[k + 6] = pixel[offsets[k + 6]];
        out[k + 7] = pixel[offsets[k + 7]];
    }
    for (; k < count; ++k)
        out[k] = pixel[offsets[k]];
}

// The walk of SampleLineClipped for a line whose ends both lie inside the
// image (so every point does). A line along an axis is a strided copy, any
// other a gather along its walk's offsets.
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

#ifdef __SSE2__

// A Bresenham walk along the major axis stays on one row (or column) for a
// stretch of points, then takes one minor step. Stretches after the first
// hold `shortest` or shortest + 1 points, told apart by the walk's error
// alone: no table of offsets and no test per point. The error of the next
// stretch follows from this one's by an add and a select, so the copies of
// one stretch need not wait long for the next.
struct Stretches {
    int64_t shortest, minor;
    int64_t rest;   // major - shortest * minor
    int64_t first;  // the first stretch's length: the walk starts at error major / 2
    int64_t error;  // at the first point of the next stretch

    Stretches(int64_t major, int64_t minor_)
        : shortest(static_cast<int32_t>(major) / static_cast<int32_t>(minor_)), minor(minor_),
          rest(major - shortest * minor_), first(shortest / 2 + 1), error(major / 2 + major - first * minor_)
    {
    }
    // The length of the stretch starting at `error`, and the error of the next.
    int64_t next()
    {
        const bool longer = error >= shortest * minor;
        error += rest - (longer ? minor : 0);
        return shortest + longer;
    }
};

// Sixteen bytes from `from` on, written last first.
inline void CopyReversed16(const uint8_t* from, uint8_t* to)
{
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
}

// Sixteen neighbouring pixels of a row from `pixel` on, in the line's
// direction (reversed when it runs left).
template <int kStepX>
inline void CopyRowStretch16(const uint8_t* pixel, uint8_t* out)
{
    if (kStepX > 0)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)));
    else
        CopyReversed16(pixel - 15, out);
}

// One stretch along a row: `take` neighbouring pixels, sixteen at a time.
template <int kStepX>
inline void CopyRowStretch(const uint8_t* pixel, int64_t take, uint8_t* out)
{
    CopyRowStretch16<kStepX>(pixel, out);
    // Longer stretches are rare; kept a loop of copies (as a library copy
    // it would cost more to start than it saves).
    for (int64_t c = 16; c < take; c += 16) {
        asm("" : "+r"(c));
        CopyRowStretch16<kStepX>(pixel + kStepX * c, out + c);
    }
}

// A line along the rows, stretch by stretch. Reads up to 15 pixels beyond
// the line's end column and writes up to 15 bytes beyond the samples.
template <int kStepX>
void SampleRowStretches(const uint8_t* pixel, int64_t rowStep, Stretches s, int count, uint8_t* out)
{
    int64_t k = 0;
    for (int64_t length = s.first; k + length <= count; length = s.next()) {
        CopyRowStretch<kStepX>(pixel, length, out + k);
        k += length;
        pixel += kStepX * length + rowStep;
    }
    if (k < count)
        CopyRowStretch<kStepX>(pixel, count - k, out + k);
}

// A line along the columns: each stretch is a column piece, copied four
// pixels at a time; a stretch one short of the longest copies one pixel
// more (the next stretch writes over it), so every stretch but the last
// copies as many and its loop ends alike. Reads up to three rows beyond the
// line's end row and writes up to three bytes beyond the samples.
void SampleColumnStretches(const uint8_t* pixel, int64_t rowStep, int stepX, Stretches s, int count, uint8_t* out)
{
    const int64_t longest = s.shortest + 1;
    int64_t k = 0;
    for (int64_t length = s.first; k + length < count; length = s.next()) {
        for (int64_t i = 0; i < longest; i += 4) {
            out[k + i] = pixel[i * rowStep];
            out[k + i + 1] = pixel[(i + 1) * rowStep];
            out[k + i + 2] = pixel[(i + 2) * rowStep];
            out[k + i + 3] = pixel[(i + 3) * rowStep];
        }
        k += length;
        pixel += length * rowStep + stepX;
    }
    for (; k < count; ++k, pixel += rowStep)
        out[k] = *pixel;
}

// The samples of SampleLineLimited for a line whose ends lie inside the
// image and that stays near an axis, stretch by stretch; 0 for other lines
// (and for lines so near the image's border that the stretch copies would
// reach past it). Writes up to 15 bytes beyond the samples.
int SampleLineByStretches(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    // Stretches of a point or two cost more than the gather; a line cut at
    // the sample limit is left to it too.
    if (minor == 0 || major < (ax >= ay ? kMinRowStretch : kMinColumnStretch) * minor || major >= kSampleLineLimit)
        return 0;
    const int count = static_cast<int>(major + 1);
    const int stepX = dx < 0 ? -1 : 1;
    const int64_t rowStep = dy < 0 ? -int64_t{image.width} : image.width;
    const uint8_t* pixel = image.pixels + int64_t{p.y} * image.width + p.x;
    if (ax >= ay) {
        if (std::min(p.x, q.x) < 15 || std::max(p.x, q.x) + 16 > image.width)
            return 0;
        if (stepX > 0)
            SampleRowStretches<1>(pixel, rowStep, Stretches(major, minor), count, out);
        else
            SampleRowStretches<-1>(pixel, rowStep, Stretches(major, minor), count, out);
    } else {
        if (std::min(p.y, q.y) < 4 || std::max(p.y, q.y) + 4 >= image.height)
            return 0;
        SampleColumnStretches(pixel, rowStep, stepX, Stretches(major, minor), count, out);
    }
    return count;
}

#endif

// The Bresenham walk point by point, 128 outside the image.
[[gnu::noinline]] int SampleLineClipped(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2 || out == nullptr)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = ax >= ay;
    int64_t x = p.x, y = p.y, error = major / 2;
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

}  // namespace

int ProfileEnergyOnPath(int path, const uint8_t* samples, int n, int t)
{
    if (path < 0 || path >= kEnergyPathCount || AvailableEnergyPaths().path[path] == nullptr)
        return -1;
    return n < 2 ? 0 : AvailableEnergyPaths().path[path](samples, n, t);
}

int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out)
{
    const WorkingImage& image = CurrentImage();
    const Point p{x0, y0}, q{x1, y1};
    // A line inside the image (the common case) needs no test per point.
    if (image.pixels != nullptr && out != nullptr && image.width <= BARVEX_MAX_IMAGE_SIDE && InsideImage(image, p) &&
        InsideImage(image, q))
        return SampleLineInside(image, p, q, out);
    return SampleLineClipped(image, p, q, out);
}

int LineEdgeEnergy(Point p, Point q, int t)
{
    const WorkingImage& image = CurrentImage();
    if (image.pixels == nullptr)
        return 0;
    // The samples first, then their runs: a walk and a run test interleaved
    // cost more per point than the two loops apart.
    uint8_t samples[kSampleLineLimit + 16];  // room for the last sixteen-byte read or write
    int n = 0;
#ifdef __SSE2__
    if (image.width <= BARVEX_MAX_IMAGE_SIDE && InsideImage(image, p) && InsideImage(image, q))
        n = SampleLineByStretches(image, p, q, samples);
#endif
    if (n == 0)
        n = SampleLineLimited(p.x, p.y, q.x, q.y, samples);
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
