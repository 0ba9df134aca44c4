/*
 * Steps along a line in integers, four points at once, treating x and y as independent axes. The
 * constructor does all the divisions. Each call of next then goes on from the state the last one
 * left, so chunks come out in line order and cannot be revisited.
 */
#include "scan_line_points.h"

#include <algorithm>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {

ScanLinePoints::ScanLinePoints(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int count, int32_t xMax,
                               int32_t yMax)
{
    // A single point would give zero steps; one step avoids dividing by zero, and that point is
    // the start.
    const int64_t steps = std::max(1, count - 1);
    x_ = MakeAxis(fromX, toX, steps, xMax);
    y_ = MakeAxis(fromY, toY, steps, yMax);
}

void ScanLinePoints::next(int n, int32_t* xs, int32_t* ys)
{
    Next(x_, n, xs);
    Next(y_, n, ys);
}

ScanLinePoints::Axis ScanLinePoints::MakeAxis(int32_t from, int32_t to, int64_t steps, int32_t limit)
{
    // Dividing the distance without its sign makes quotients truncate alike in both directions; 64
    // bits hold its multiples.
    const int64_t delta = std::llabs(int64_t{to} - from);
    Axis a{};
    a.from = from;
    a.sign = to < from ? -1 : 1;
    a.limit = limit;
    a.steps = static_cast<int32_t>(steps);
    // From 0 to 10 in 3 steps, whole starts at 0, 3, 6, 10 and part at 0, 1, 2, 0. Each advance
    // adds 13 and 1, so lane 0 reaches 13 1/3, which is point 4.
    for (int k = 0; k < 4; ++k) {
        a.whole[k] = static_cast<int32_t>(delta * k / steps);
        a.part[k] = static_cast<int32_t>(delta * k % steps);
    }
    a.wholeStep = static_cast<int32_t>(4 * delta / steps);
    a.partStep = static_cast<int32_t>(4 * delta % steps);
    return a;
}

#ifdef __SSE2__
namespace {

__m128i Load(const int32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store(int32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// v kept within [0, limit] (SSE2 has no 32-bit min and max).
__m128i Clamp(__m128i v, __m128i limit)
{
    // The shift spreads the sign bit into a mask that zeroes negative lanes.
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
    const __m128i over = _mm_cmpgt_epi32(v, limit);
    return _mm_or_si128(_mm_and_si128(over, limit), _mm_andnot_si128(over, v));
}

}  // namespace

void ScanLinePoints::Next(Axis& a, int n, int32_t* out)
{
    __m128i whole = Load(a.whole), part = Load(a.part);
    const __m128i wholeStep = _mm_set1_epi32(a.wholeStep), partStep = _mm_set1_epi32(a.partStep);
    const __m128i steps = _mm_set1_epi32(a.steps), belowSteps = _mm_set1_epi32(a.steps - 1);
    const __m128i from = _mm_set1_epi32(a.from), limit = _mm_set1_epi32(a.limit);
    // The sign applied as (v ^ s) - s with s all ones for a falling coordinate.
    const __m128i sign = _mm_set1_epi32(a.sign < 0 ? -1 : 0);
    // A short last chunk still writes and advances a full group of four, so a further call would
    // skip points.
    for (int k = 0; k < n; k += 4) {
        const __m128i value = _mm_add_epi32(from, _mm_sub_epi32(_mm_xor_si128(whole, sign), sign));
        Store(out + k, Clamp(value, limit));
        part = _mm_add_epi32(part, partStep);
        // Part and partStep are both below steps, so one carry suffices. The comparison gives -1
        // in a carrying lane, and subtracting that from whole adds one.
        const __m128i carry = _mm_cmpgt_epi32(part, belowSteps);
        part = _mm_sub_epi32(part, _mm_and_si128(carry, steps));
        whole = _mm_sub_epi32(_mm_add_epi32(whole, wholeStep), carry);
    }
    Store(a.whole, whole);
    Store(a.part, part);
}
#else
void ScanLinePoints::Next(Axis& a, int n, int32_t* out)
{
    for (int k = 0; k < n; k += 4)
        for (int lane = 0; lane < 4; ++lane) {
            // Only the output is clamped; whole runs on, so a line entering the picture from
            // outside keeps its exact positions.
            out[k + lane] = std::clamp(a.from + a.sign * a.whole[lane], 0, a.limit);
            a.part[lane] += a.partStep;
            const bool carry = a.part[lane] >= a.steps;
            a.part[lane] -= carry ? a.steps : 0;
            a.whole[lane] += a.wholeStep + (carry ? 1 : 0);
        }
}
#endif

}  // namespace barvex
