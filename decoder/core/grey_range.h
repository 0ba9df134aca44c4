// The darkest and lightest grey of a run of pixels: a whole picture for the
// searches on a small picture, or the few dozen samples beside a line's edge.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {

struct GreyRange {
    uint8_t darkest, lightest;
};

namespace grey_range_detail {
#ifdef __SSE2__
// Every lane the extreme of all sixteen under op: halves, quarters, then
// within a lane's low bytes (lane 0's byte 0 is all that is read).
template <typename Op>
inline uint8_t ExtremeOfLanes(__m128i v, Op op)
{
    v = op(v, _mm_shuffle_epi32(v, 0x4E));
    v = op(v, _mm_shuffle_epi32(v, 0xB1));
    v = op(v, _mm_srli_epi32(v, 16));
    v = op(v, _mm_srli_epi16(v, 8));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(v) & 0xFF);
}

// Sixteen pixels from p: sixteen loaded, or eight or four repeated to fill the lanes.
inline __m128i LoadSpread(const uint8_t* p, size_t width)
{
    if (width == 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (width == 8)
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_set1_epi32(word);
}
#endif
}  // namespace grey_range_detail

// n > 0 pixels. Taken sixteen, eight or four at a time, the last load
// overlapping the one before (extremes do not mind a pixel seen twice).
inline GreyRange GreyRangeOf(const uint8_t* pixels, size_t n)
{
#ifdef __SSE2__
    using namespace grey_range_detail;
    if (n >= 4) {
        const size_t width = n >= 16 ? 16 : n >= 8 ? 8 : 4;
        __m128i hi = LoadSpread(pixels, width), lo = hi;
        for (size_t at = width; at < n; at += width) {
            const __m128i v = LoadSpread(pixels + std::min(at, n - width), width);
            hi = _mm_max_epu8(hi, v);
            lo = _mm_min_epu8(lo, v);
        }
        return GreyRange{ExtremeOfLanes(lo, [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); }),
                         ExtremeOfLanes(hi, [](__m128i a, __m128i b) { return _mm_max_epu8(a, b); })};
    }
#endif
    const auto [darkest, lightest] = std::minmax_element(pixels, pixels + n);
    return GreyRange{*darkest, *lightest};
}

}  // namespace barvex
