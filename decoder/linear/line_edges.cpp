#include "line_edges.h"

#include <algorithm>
#include <cstdlib>

#include "grey_range.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {
namespace {

void Push(EdgeList& list, int32_t position, int32_t amplitude)
{
    if (list.count < kMaxLineEdges) {
        list.position[list.count] = position;
        list.amplitude[list.count] = amplitude;
        ++list.count;
    }
}

void Erase(EdgeList& list, int index, int n)
{
    for (int k = index; k + n < list.count; ++k) {
        list.position[k] = list.position[k + n];
        list.amplitude[k] = list.amplitude[k + n];
    }
    list.count -= n;
}

// light and dark widened to the extremes of s[from..to], which may be empty
// at the line's ends; most spans are a few to a few dozen samples.
void Widen(const uint8_t* s, int from, int to, int& light, int& dark)
{
    if (to < from)
        return;
    const GreyRange range = GreyRangeOf(s + from, size_t(to - from + 1));
    light = std::max<int>(light, range.lightest);
    dark = std::min<int>(dark, range.darkest);
}

// The last sample of the monotonic run that s[j - 1] -> s[j] begins; runs
// over slopes take many samples, sixteen of which are compared at once.
template <bool Down>
int RunEnd(const uint8_t* s, int n, int j)
{
#ifdef __SSE2__
    for (; j + 16 < n; j += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 1));
        // Where the run goes on, the next sample keeps to its side of this one.
        const __m128i kept = Down ? _mm_max_epu8(next, here) : _mm_min_epu8(next, here);
        const int stops = ~_mm_movemask_epi8(_mm_cmpeq_epi8(kept, here)) & 0xFFFF;
        if (stops != 0)
            return j + __builtin_ctz(static_cast<unsigned>(stops));
    }
#endif
    while (j + 1 < n && (Down ? s[j + 1] <= s[j] : s[j + 1] >= s[j]))
        ++j;
    return j;
}

}  // namespace

void FindEdgesWithAmplitude(const uint8_t* s, int n, int relFactor, int minStep, EdgeList& rising, EdgeList& falling)
{
    rising.count = falling.count = 0;
    int i = 0;
    while (i < n - 1) {
        if (s[i + 1] == s[i]) {
            ++i;
            continue;
        }
        const bool down = s[i + 1] < s[i];
        const int j = down ? RunEnd<true>(s, n, i + 1) : RunEnd<false>(s, n, i + 1);
        const int top = std::max(s[i], s[j]), step = std::abs(s[i] - s[j]);
        if (step >= minStep && step * 1024 >= relFactor * top) {
            // The crossing level is the middle of the light and dark levels
            // around the run, not of the run's own ends: a blurred narrow
            // element never reaches full contrast and its own middle would
            // make it wide. Kept a quarter step inside the run.
            const int reach = 2 * std::max(j - i, 2);
            // The run itself is monotonic: its ends are its extremes, and
            // only the samples beside it are looked at.
            const int low = std::min(s[i], s[j]), high = std::max(s[i], s[j]);
            int light = high, dark = low;
            Widen(s, std::max(0, i - reach), i - 1, light, dark);
            Widen(s, j + 1, std::min(n - 1, j + reach), light, dark);
            const int twiceMid = std::clamp(light + dark, 2 * low + step / 2, 2 * high - step / 2);
            // The last sample before the crossing, found by halving: the run is monotonic.
            const uint8_t* crossing = std::partition_point(
                s + i + 1, s + j, [&](uint8_t v) { return down ? 2 * v > twiceMid : 2 * v < twiceMid; });
            const int k = static_cast<int>(crossing - s) - 1;
            const int a = 2 * s[k] - twiceMid, b = 2 * s[k + 1] - twiceMid;
            const int fraction = a == b ? 8 : 16 * a / (a - b);
            Push(down ? falling : rising, 16 * k + 8 + std::clamp(fraction, 0, 16), step);
        }
        i = j;
    }
}

bool AlignEdgeLists(const EdgeList& a, const EdgeList& b)
{
    if (a.count <= 4 || b.count <= 4 || a.count >= kMaxLineEdges || b.count >= kMaxLineEdges)
        return false;
    int aligned = 0, k = 0;
    for (int i = 0; i < a.count; ++i) {
        while (k < b.count && b.position[k] < a.position[i] - 70)
            ++k;
        if (k < b.count && std::abs(b.position[k] - a.position[i]) <= 70)
            ++aligned;
    }
    return aligned >= 4;
}

void PairEdges(EdgeList& a, const EdgeList& b, int maxDistance)
{
    int out = 0, k = 0;
    for (int i = 0; i < a.count; ++i) {
        while (k + 1 < b.count &&
               std::abs(b.position[k + 1] - a.position[i]) <= std::abs(b.position[k] - a.position[i]))
            ++k;
        if (k < b.count && std::abs(b.position[k] - a.position[i]) <= maxDistance) {
            a.position[out] = (a.position[i] + b.position[k] + 1) / 2;
            a.amplitude[out] = (a.amplitude[i] + b.amplitude[k] + 1) / 2;
            ++out;
        }
    }
    a.count = out;
}

void MergeEdges(const EdgeList& rising, const EdgeList& falling, EdgeList& merged)
{
    merged.count = 0;
    int r = 0, f = 0;
    bool wantFalling = true;
    while (r < rising.count || f < falling.count) {
        const bool takeFalling = r >= rising.count || (f < falling.count && falling.position[f] < rising.position[r]);
        const int32_t position = takeFalling ? falling.position[f] : rising.position[r];
        const int32_t amplitude = takeFalling ? falling.amplitude[f] : rising.amplitude[r];
        takeFalling ? ++f : ++r;
        if (takeFalling == wantFalling) {
            Push(merged, position, amplitude);
            wantFalling = !wantFalling;
        } else if (merged.count > 0 && amplitude > merged.amplitude[merged.count - 1]) {
            // Same polarity as the last kept edge: the stronger stays.
            merged.position[merged.count - 1] = position;
            merged.amplitude[merged.count - 1] = amplitude;
        }
    }
}

bool FindUsableSpan(EdgeList& e)
{
    int maxFalling = 0, maxRising = 0;
    for (int k = 0; k < e.count; ++k)
        (k % 2 == 0 ? maxFalling : maxRising) = std::max(k % 2 == 0 ? maxFalling : maxRising, e.amplitude[k]);
    if (maxFalling <= 11 || maxRising <= 11)
        return false;
    const int fallingFloor = std::min(maxFalling / 4, 30), risingFloor = std::min(maxRising / 4, 30);
    int first = 0;
    while (first < e.count && e.amplitude[first] <= fallingFloor)
        first += 2;
    int last = e.count % 2 == 0 ? e.count - 1 : e.count - 2;
    while (last > first && e.amplitude[last] <= risingFloor)
        last -= 2;
    if (first >= e.count || last <= first)
        return false;
    Erase(e, last + 1, e.count - last - 1);
    Erase(e, 0, first);
    return true;
}

void DropWeakEdges(EdgeList& e)
{
    // An element is kept when its two edges together pass an eighth of the
    // two edges just outside it; a faint one merges into its neighbours.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 1; k + 2 < e.count; ++k) {
            const int inner = e.amplitude[k] + e.amplitude[k + 1];
            const int outer = e.amplitude[k - 1] + e.amplitude[k + 2];
            if (8 * inner <= outer) {
                Erase(e, k, 2);
                changed = true;
                break;
            }
        }
    }
    // More than five bars in a row whose edges sum to 23 or less are noise, not a symbol.
    for (int k = 0; k + 1 < e.count;) {
        int run = 0;
        while (k + 2 * run + 1 < e.count && e.amplitude[k + 2 * run] + e.amplitude[k + 2 * run + 1] <= 23)
            ++run;
        if (run > 5) {
            Erase(e, k, 2 * run);
            continue;
        }
        k += 2 * std::max(run, 1);
    }
}

}  // namespace barvex
