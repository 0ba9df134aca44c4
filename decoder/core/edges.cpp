#include <algorithm>
#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "primitives.h"

namespace barvex {
namespace {

// R(n) = floor(2^20 / n): turns the interior excess of a run into sixteenths.
constexpr std::array<int32_t, 256> MakeReciprocals()
{
    std::array<int32_t, 256> r{};
    for (int n = 1; n < 256; ++n)
        r[n] = (1 << 20) / n;
    return r;
}
constexpr std::array<int32_t, 256> kReciprocal = MakeReciprocals();

bool Accepted(int step, int minStep, int relFactor, int brighter)
{
    return step >= minStep && int64_t{step} * 1024 >= int64_t{relFactor} * brighter;
}

// End of the non-increasing (falling) or non-decreasing run that starts at
// i. With maxFlat above 0 the run ends where more than maxFlat + 1 equal
// samples follow each other (a plateau), at the plateau's first sample.
// One instance per direction: rows of camera noise change direction every
// pixel or two, so this walk is the row scans' inner loop.
template <bool kFalling>
inline int MonotoneRunEnd(const uint8_t* s, int length, int i, int maxFlat)
{
    int j = i + 1, plateau = j;
    while (j + 1 < length && (kFalling ? s[j + 1] <= s[j] : s[j + 1] >= s[j])) {
        if (s[j + 1] != s[j])
            plateau = j + 1;
        else if (maxFlat > 0 && j + 1 - plateau > maxFlat)
            return plateau;
        ++j;
    }
    return j;
}

inline int RunEnd(const uint8_t* s, int length, int i, bool falling, int maxFlat)
{
    return falling ? MonotoneRunEnd<true>(s, length, i, maxFlat) : MonotoneRunEnd<false>(s, length, i, maxFlat);
}

// Rows of paper and camera noise hold long stretches in which no run can
// pass the step threshold. Where the samples of a window span less than the
// threshold, the walks go straight to the window's last sample at which they
// are sure to stand anyway: no run inside it could have been kept, and none
// crosses that sample. After a window with contrast they look again only
// half a window further on.
constexpr int kQuietWindow = 32;

template <class Sample>
int SampleSpan(Sample sample, int i)
{
    int lo = sample(i), hi = lo;
    for (int k = 1; k <= kQuietWindow; ++k) {
        const int v = sample(i + k);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

// SampleSpan of contiguous samples, the window's 33 bytes compared at once:
// the row walks check a window every 16 samples wherever a row has contrast.
int RowSpan(const uint8_t* s, int i)
{
#ifdef __SSE2__
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
    __m128i lo = _mm_min_epu8(a, b), hi = _mm_max_epu8(a, b);
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 8));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 8));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 4));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 4));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 2));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 2));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 1));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 1));
    const int last = s[i + kQuietWindow];
    const int low = std::min(_mm_cvtsi128_si32(lo) & 0xFF, last), high = std::max(_mm_cvtsi128_si32(hi) & 0xFF, last);
    return high - low;
#else
    return SampleSpan([s](int k) { return int{s[k]}; }, i);
#endif
}

// The last turn in (i, i + kQuietWindow): a sample strictly above or below
// both neighbours. Every monotone run ends at a turn; i when there is none.
int LastTurn(const uint8_t* s, int i)
{
    for (int p = i + kQuietWindow - 1; p > i; --p)
        if ((s[p - 1] < s[p] && s[p + 1] < s[p]) || (s[p - 1] > s[p] && s[p + 1] > s[p]))
            return p;
    return i;
}

// The last sample in (i, i + kQuietWindow] that no strict run reaches from
// its left neighbour; i when there is none.
template <class Sample>
int LastRunBreak(Sample sample, int i, bool rising)
{
    for (int p = i + kQuietWindow; p > i; --p)
        if (rising ? sample(p) <= sample(p - 1) : sample(p) >= sample(p - 1))
            return p;
    return i;
}

template <class Sample, class Span>
int StrictRuns(Sample sample, Span span, int n, int rel, int abs, int32_t* out, int max, bool rising)
{
    int count = 0;
    if (out == nullptr || max <= 0)
        return 0;
    int i = 0, quietCheck = abs >= 0 ? 0 : n;
    while (i < n - 1) {
        if (i >= quietCheck && i + kQuietWindow < n) {
            const int next = span(i) <= abs ? LastRunBreak(sample, i, rising) : i;
            quietCheck = next > i ? next : i + kQuietWindow / 2;
            if (next > i) {
                i = next;
                continue;
            }
        }
        const bool moves = rising ? sample(i + 1) > sample(i) : sample(i + 1) < sample(i);
        if (!moves) {
            ++i;
            continue;
        }
        const int start = i;
        int k = i + 1;
        while (k + 1 < n && (rising ? sample(k + 1) > sample(k) : sample(k + 1) < sample(k)))
            ++k;
        const int brighter = rising ? sample(k) : sample(start);
        const int step = rising ? sample(k) - sample(start) : sample(start) - sample(k);
        if (step > abs && int64_t{step} * 1024 >= int64_t{rel} * brighter) {
            out[count++] = (start + k) * 8 + 8;
            if (count >= max)
                break;
        }
        i = k;
    }
    return count;
}

void ExtractEdgesOfRuns(RowEdgeScan& scan, int maxFlat)
{
    scan.edges = scan.rising = scan.falling = 0;
    const uint8_t* s = scan.samples;
    if (s == nullptr || scan.length <= 1)
        return;
    int i = 0, quietCheck = scan.minStep > 0 ? 0 : scan.length;
    int a = s[0];
    while (scan.edges < scan.capacity && i < scan.length - 1) {
        if (i >= quietCheck && i + kQuietWindow < scan.length) {
            const int next = RowSpan(s, i) < scan.minStep ? LastTurn(s, i) : i;
            quietCheck = next > i ? next : i + kQuietWindow / 2;
            if (next > i) {
                i = next;
                a = s[i];
                continue;
            }
        }
        int c = s[i + 1];
        if (c == a) {
            ++i;
            continue;
        }
        const bool falling = c < a;
        const int j = RunEnd(s, scan.length, i, falling, maxFlat);
        c = s[j];
        const int step = falling ? a - c : c - a;
        const int brighter = falling ? a : c;
        if (Accepted(step, scan.minStep, scan.relFactor, brighter)) {
            ++scan.edges;
            ++(falling ? scan.falling : scan.rising);
            if (scan.out != nullptr) {
                // The interior only for runs kept: most runs of a row are noise.
                int64_t interior = 0;
                for (int k = i + 1; k < j; ++k)
                    interior += s[k];
                const int64_t m = j - i - 1;
                const int64_t excess = falling ? interior - m * c : m * c - interior;
                RowEdge& e = scan.out[scan.edges - 1];
                e.position = static_cast<int32_t>(((excess * kReciprocal[step]) >> 16) + scan.offset + 16 * i + 8);
                e.packed = static_cast<uint32_t>(step) | (static_cast<uint32_t>(brighter >> 1) << 16) |
                           (falling ? kRowEdgeFalling : 0u);
            }
        }
        a = c;
        i = j;
    }
}

}  // namespace

void ExtractRowEdges(RowEdgeScan& scan)
{
    ExtractEdgesOfRuns(scan, 0);
}

void ExtractRowEdgesSplitAtPlateaus(RowEdgeScan& scan, int maxFlat)
{
    ExtractEdgesOfRuns(scan, maxFlat);
}

int FindFallingEdges(const uint8_t* samples, int n, int rel, int abs, int32_t* out, int max)
{
    if (samples == nullptr)
        return 0;
    return StrictRuns([samples](int k) { return int{samples[k]}; }, [samples](int i) { return RowSpan(samples, i); }, n,
                      rel, abs, out, max, false);
}

int FindRisingEdges(const uint8_t* samples, int n, int rel, int abs, int32_t* out, int max)
{
    if (samples == nullptr)
        return 0;
    return StrictRuns([samples](int k) { return int{samples[k]}; }, [samples](int i) { return RowSpan(samples, i); }, n,
                      rel, abs, out, max, true);
}

int FindFallingEdgesDown(const uint8_t* column, int n, int rel, int abs, int32_t* out, int max)
{
    const WorkingImage& image = CurrentImage();
    if (column == nullptr || image.pixels == nullptr || image.width <= 0)
        return 0;
    // The walk never leaves the working image, whatever n the caller asks for.
    const int64_t offset = column - image.pixels;
    const int64_t size = int64_t{image.width} * image.height;
    if (offset < 0 || offset >= size)
        return 0;
    const int64_t rowsLeft = image.height - offset / image.width;
    if (n > rowsLeft)
        n = static_cast<int>(rowsLeft);
    const int64_t stride = image.width;
    const auto sample = [column, stride](int k) { return int{column[k * stride]}; };
    return StrictRuns(
        sample, [&sample](int i) { return SampleSpan(sample, i); }, n, rel, abs, out, max, false);
}

int EdgeCentroid(const uint8_t* samples, int start, int length)
{
    int64_t sum = 0;
    int64_t moment = 0;
    for (int b = 0; b < length; ++b) {
        const int delta = samples[b + 1] - samples[b];
        sum += delta;
        moment += int64_t{b} * delta;
    }
    if (sum == 0)
        return 0;
    return static_cast<int32_t>(moment * 16 / sum + int64_t{start} * 16 + 8);
}

void FindEdgesByCentroid(EdgeListScan& scan)
{
    scan.risingCount = scan.fallingCount = 0;
    const uint8_t* s = scan.samples;
    if (s == nullptr || scan.length <= 1)
        return;
    int i = 0;
    int a = s[0];
    while (scan.risingCount < scan.risingCapacity && scan.fallingCount < scan.fallingCapacity && i < scan.length - 1) {
        int c = s[i + 1];
        if (c == a) {
            ++i;
            continue;
        }
        const bool falling = c < a;
        const int j = RunEnd(s, scan.length, i, falling, 0);
        c = s[j];
        const int step = falling ? a - c : c - a;
        const int brighter = falling ? a : c;
        if (step > scan.minStep && int64_t{step} * 1024 >= int64_t{scan.relFactor} * brighter) {
            const int32_t position = EdgeCentroid(s + i, i, j - i);
            if (falling)
                scan.falling[scan.fallingCount++] = position;
            else
                scan.rising[scan.risingCount++] = position;
        }
        a = c;
        i = j;
    }
}

}  // namespace barvex
