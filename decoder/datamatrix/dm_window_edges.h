// The window edge finders' parts, shared with the edge tracks: a track
// searches a short window at every step, and inline that search costs about
// a tenth less than as a call.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "dm_hand_paths.h"
#include "dm_search.h"

namespace barvex {
namespace window_edges {

constexpr int kMaxEdgeRun = 30;

// Pixel k of a run: a row's pixels lie side by side (Step 1), a column's a
// stride apart (Step 0: the stride given at run time).
template <int Step>
struct RunPixels {
    const uint8_t* v;
    int64_t stride;
    int operator()(int k) const { return v[Step == 1 ? k : k * stride]; }
};

// The steps of the run from i to l weighted by their place within it: a
// bridged reversal makes the steps add up to more than the contrast, and
// weights counted from the row's start would then push the edge right in
// proportion to where the run lies. A run is at most kMaxEdgeRun long, so
// the sum fits in 32 bits.
template <class Pixels>
[[gnu::always_inline]] inline int WeightedSteps(const Pixels& at, int i, int l)
{
    int sum = 0;
    for (int w = 1; w < l - i; ++w)  // the first step weighs nothing
        sum += std::abs(at(i + w) - at(i + w + 1)) * w;
    return sum;
}

// The gradient centroid of the run from i to l, in 16ths of a pixel.
template <class Pixels>
[[gnu::always_inline]] inline int Centroid(const Pixels& at, int i, int l, int contrast)
{
    return 16 * i + (contrast > 0 ? 16 * WeightedSteps(at, i, l) / contrast : 0) + 8;
}

[[gnu::always_inline]] inline int WindowThreshold(int t, int level)
{
    // Tracks nearly always give the threshold itself: the level is not looked at then.
    if (__builtin_expect(t > 0 && t < 256, 1))
        return t;
    if (t >= 256)
        return std::max(t % 256, std::max(10, (level - 40) / 4));
    return std::max(10, (level - 40) / 3);
}

// Whether the edge of the run from i to l is strong and short enough; run
// lengths are counted as l - i + 2.
template <int Dir, class Pixels>
[[gnu::always_inline]] inline bool KeptWindowEdge(const Pixels& at, int i, int l, int t)
{
    const int bright = Dir < 0 ? at(i) : at(l);
    return std::abs(at(l) - at(i)) >= WindowThreshold(t, bright) && l - i + 2 <= kMaxEdgeRun;
}

template <int Dir, class Pixels>
[[gnu::always_inline]] inline RunEdge WindowEdge(const Pixels& at, int i, int l, int position)
{
    return RunEdge{position, Dir < 0 ? at(i) : at(l), std::abs(at(l) - at(i)), l - i + 2};
}

// Records the edge of the run from i to l when it is strong and short enough.
template <int Dir, class Pixels>
[[gnu::always_inline]] inline void AddWindowEdge(const Pixels& at, int i, int l, int t, RunEdge* out, int& count)
{
    if (KeptWindowEdge<Dir>(at, i, l, t))
        out[count++] = WindowEdge<Dir>(at, i, l, Centroid(at, i, l, std::abs(at(l) - at(i))));
}

#ifdef __SSE2__
// The masked window finders: the edges of the pixel rule (WindowEdges in
// dm_edges.cpp, the plain path) from bit masks. A track's window is at most
// 61 pixels: its pixel comparisons fit in one word each, made 16 pixels at
// a time, and the search jumps from bit to bit instead of testing every
// pixel. Kept for the real pictures' median time through the exported
// interface: about a fifth more with the pixel rule (and as much with these
// masks made by a loop instead of SSE2).

// kLeadingBytes + 16 - m: m bytes of all ones, then zeros.
alignas(32) inline constexpr uint8_t kLeadingBytes[32] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                          255, 255, 255, 255, 255, 255, 255, 255};

constexpr int kMaskedWindowMax = 64;

constexpr int kMaskedWindowPadding = 18;  // the widest load starts 2 past a 16-pixel block

// Bit p is set where the window's pixel p continues the direction to pixel
// p + 1 (step1) or p + 2 (step2), where it lies above the maximum level, and
// where pixel p + 1 lies at least the threshold beyond it in the direction
// (reach1; every bit where the threshold depends on the level).
struct WindowMasks {
    uint64_t step1, step2, bright, reach1;
};

// Bytes with their top bit flipped compare as signed bytes in the order of
// the unsigned ones: one comparison each.
[[gnu::always_inline]] inline __m128i Signed(__m128i a)
{
    return _mm_xor_si128(a, _mm_set1_epi8(static_cast<char>(0x80)));
}

// Bit p where byte p of a is above byte p of b, both flipped by Signed.
[[gnu::always_inline]] inline uint64_t Above(__m128i a, __m128i b)
{
    return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(a, b)));
}

// Bit p where byte p of to lies at least byte p of by above byte p of from (bytes as they are).
[[gnu::always_inline]] inline uint64_t RisesBy(__m128i from, __m128i to, __m128i by)
{
    const __m128i shortOf = _mm_subs_epu8(by, _mm_subs_epu8(to, from));
    return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(shortOf, _mm_setzero_si128())));
}

// The threshold every edge's contrast must reach, 0 where it depends on the edge's level.
[[gnu::always_inline]] inline int FixedThreshold(int t)
{
    return t > 0 && t < 256 ? t : 0;
}

// v holds the window's n pixels and kMaskedWindowPadding readable bytes more.
template <int Dir>
[[gnu::always_inline]] inline WindowMasks MasksOf(const uint8_t* v, int n, int maxLevel, int t)
{
    uint64_t step1 = 0, step2 = 0, bright = 0, reach1 = 0;
    const int top = std::clamp(maxLevel, 0, 255);
    // Flipped and spread by one multiplication: a byte broadcast is several shuffles.
    const __m128i level = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(top) ^ 0x80) * 0x01010101u));
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(FixedThreshold(t)));
    const auto block = [&](int k, uint64_t& s1, uint64_t& s2, uint64_t& br, uint64_t& r1) {
        const auto at = [&](int d) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k + d)); };
        const __m128i a = at(0), b = at(1);
        const __m128i sa = Signed(a), sb = Signed(b), sc = Signed(at(2));
        s1 = Dir > 0 ? Above(sb, sa) : Above(sa, sb);
        s2 = Dir > 0 ? Above(sc, sa) : Above(sa, sc);
        br = Above(sa, level);
        r1 = Dir > 0 ? RisesBy(a, b, threshold) : RisesBy(b, a, threshold);
    };
    // Most track windows are one block: it needs no loop and no shifts.
    if (n <= 16) {
        block(0, step1, step2, bright, reach1);
    } else {
        for (int k = 0; k < n; k += 16) {
            uint64_t s1, s2, br, r1;
            block(k, s1, s2, br, r1);
            step1 |= s1 << k;
            step2 |= s2 << k;
            bright |= br << k;
            reach1 |= r1 << k;
        }
    }
    if (maxLevel < 0)
        bright = ~uint64_t{0};
    // One mask of the window's pixels gives the steps and the bright pixels:
    // a step needs the pixel it goes to. reach1 is looked at for runs only,
    // which lie within.
    const uint64_t inside = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    return WindowMasks{step1 & (inside >> 1), step2 & (inside >> 2), bright & inside, reach1};
}

[[gnu::always_inline]] inline int LowestBit(uint64_t mask)
{
    return __builtin_ctzll(mask);
}

// Bit i is set where sample i + 1 lies above (up) or below (down) sample i.
struct StepMasks {
    uint64_t up, down;
};

// The first `steps` (at most 64) steps from s. Reads up to 16 bytes beyond
// the last step.
[[gnu::always_inline]] inline StepMasks StepsFrom(const uint8_t* s, int steps)
{
    const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80));
    uint64_t up = 0, down = 0;
    for (int j = 0; j < steps; j += 16) {
        const __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)), sign);
        const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 1)), sign);
        up |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(b, a)))} << j;
        down |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(a, b)))} << j;
    }
    const uint64_t valid = steps >= 64 ? ~uint64_t{0} : (uint64_t{1} << steps) - 1;
    return StepMasks{up & valid, down & valid};
}

// Stores the edges found in an array, in order.
struct EdgeArray {
    RunEdge* out;
    void operator()(const RunEdge& e, int k) const { out[k] = e; }
};

// Where the pixel-by-pixel walk's runs start and go on. A bridged pixel
// l + 1 always continues the run (rising: v[l + 2] > v[l] >= v[l + 1], and
// v[l + 1] <= v[l] is not above the maximum level; falling likewise), so a
// run from i ends at the first pixel past i that neither steps on nor
// bridges, found with one bit search instead of a walk whose steps the
// branch predictor would have to guess.
struct WindowRuns {
    uint64_t starts;  // pixels a run that may be kept starts from
    uint64_t cont;    // pixels a run goes on from, by one step or by a bridge
};

template <int Dir>
[[gnu::always_inline]] inline WindowRuns RunsOf(const WindowMasks& m, int n, int lastStart)
{
    // step1 has no bit past n - 2 (2 <= n <= 64, lastStart >= 0): the shift stays below 64.
    const uint64_t starts =
        (Dir > 0 ? m.step1 : m.step1 & ~m.bright) & ((uint64_t{2} << std::min(lastStart, n - 2)) - 1);
    // A rising run ends at its first pixel above the maximum level, so it
    // goes on from no such pixel (nor bridges one: a bridged pixel is not
    // above the one before it).
    const uint64_t cont = Dir > 0 ? (m.step1 | m.step2) & ~m.bright : m.step1 | m.step2;
    // A run of one step is never kept when the step is short of the
    // threshold. Such runs are many on any picture and kept or not at
    // random; left out here, they cost no guessed branch. No start lies
    // within them, so the walk goes on as from their end.
    const uint64_t weakSteps = ~(cont >> 1) & ~m.reach1;
    return WindowRuns{starts & ~weakSteps, cont};
}

// The end of the run from i (a start, so at most 62): its first pixel past i that stops runs.
[[gnu::always_inline]] inline int RunEnd(const WindowRuns& r, int i)
{
    return i + 1 + LowestBit(~(r.cont >> (i + 1)));
}

// WeightedSteps of a run whose pixels lie side by side, 16 bytes from i + 2
// readable. Runs of up to 17 pixels (nearly all) take one absolute
// difference of 16 pixel pairs, with no branch on whether the run bridges a
// pixel.
[[gnu::always_inline]] inline int RowWeightedSteps(const uint8_t* v, int i, int l)
{
    const int m = l - i - 1;
    if (m <= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 2));
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingBytes + 16 - m));
        const __m128i d = _mm_and_si128(_mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)), mask);
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(d, zero), _mm_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8));
        const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), _mm_setr_epi16(9, 10, 11, 12, 13, 14, 15, 16));
        __m128i sum = _mm_add_epi32(low, high);
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_cvtsi128_si32(sum);
    }
    return WeightedSteps(RunPixels<1>{v, 1}, i, l);
}

// 2^40 / c rounded down, plus one, for c from 1 to 255: x * it >> 40 is
// x / c for every x below 2^40 / 255 (more than 2^32), one multiplication
// instead of a division.
inline constexpr std::array<uint64_t, 256> kContrastReciprocals = [] {
    std::array<uint64_t, 256> r{};
    for (uint64_t c = 1; c < 256; ++c)
        r[c] = (uint64_t{1} << 40) / c + 1;
    return r;
}();

// The pixel-by-pixel finder's result from the masks: a run starts where the
// direction's step does, goes on over single steps and bridges one pixel
// where the step of two continues it. Each edge is handed to take with its
// index as it is found: a track weighs it at once instead of storing it.
template <int Dir, class Take>
[[gnu::always_inline]] inline int MaskedWindowEdges(const uint8_t* v, int n, int maxLevel, int t, Take&& take, int max,
                                                    int lastStart)
{
    const WindowRuns r = RunsOf<Dir>(MasksOf<Dir>(v, n, maxLevel, t), n, lastStart);
    const RunPixels<1> at{v, 1};
    int count = 0;
    // l is the end of the last run: the next one starts there or beyond.
    for (int l = 0; count < max;) {
        const uint64_t ahead = r.starts & (~uint64_t{0} << l);
        if (ahead == 0)
            break;
        const int i = LowestBit(ahead);
        l = RunEnd(r, i);
        if (KeptWindowEdge<Dir>(at, i, l, t)) {
            // The steps' sum reads from i + 1 to within the window's padding.
            const int contrast = std::abs(v[l] - v[i]);
            const uint64_t steps = 16 * static_cast<uint64_t>(RowWeightedSteps(v, i, l));
            const int position = 16 * i + static_cast<int>(steps * kContrastReciprocals[contrast] >> 40) + 8;
            take(WindowEdge<Dir>(at, i, l, position), count++);
        }
    }
    return count;
}

template <size_t Size>
[[gnu::always_inline]] inline void MoveBytes(uint8_t* to, const uint8_t* from, int at)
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

// A column's n pixels, a stride apart, side by side; two at a time, since
// a horizontal track gathers a column for every step.
[[gnu::always_inline]] inline void GatherColumn(uint8_t* to, const uint8_t* from, int n, int stride)
{
    int k = 0;
    for (; k + 2 <= n; k += 2, from += 2 * int64_t{stride}) {
        to[k] = from[0];
        to[k + 1] = from[stride];
    }
    if (k < n)
        to[k] = from[0];
}

// The window finders for windows of at most kMaskedWindowMax pixels; take
// as for MaskedWindowEdges, or an EdgeArray.
template <int Dir, class Take>
[[gnu::always_inline]] inline int ShortWindowEdges(const uint8_t* run, int n, int step, int maxLevel, int t,
                                                   Take&& take, int max, int lastStart, const uint8_t* readableEnd)
{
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
            GatherColumn(window, run, n, step);
        std::memset(window + n, 0, kMaskedWindowPadding);
        v = window;
    }
    return MaskedWindowEdges<Dir>(v, n, maxLevel, t, take, max, lastStart);
}

template <int Dir>
[[gnu::always_inline]] inline int ShortWindowEdges(const uint8_t* run, int n, int step, int maxLevel, int t,
                                                   RunEdge* out, int max, int lastStart, const uint8_t* readableEnd)
{
    return ShortWindowEdges<Dir>(run, n, step, maxLevel, t, EdgeArray{out}, max, lastStart, readableEnd);
}

#endif

// Whether a window of n pixels is searched through the masks (the hand
// path) rather than pixel by pixel.
inline bool UseMaskedWindow(int n)
{
#ifdef __SSE2__
    return n <= kMaskedWindowMax && UseHand(kHandWindowMasks);
#else
    (void)n;
    return false;
#endif
}

}  // namespace window_edges
}  // namespace barvex
