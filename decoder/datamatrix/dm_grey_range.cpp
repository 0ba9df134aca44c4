/*
 * Finds the smallest and largest byte in one pass: SSE2 keeps sixteen running minima and maxima
 * side by side and folds them into one pair, and a plain loop then takes the tail, or the whole
 * picture when it is short or SSE2 is absent.
 */
#include "dm_grey_range.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {

GreyRange GreyRangeOf(const uint8_t* pixels, size_t n)
{
    // The first pixel is read before n is looked at, so n must be at least 1.
    GreyRange range{pixels[0], pixels[0]};
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen pixels a step: the whole picture is read once per search.
    if (n >= 16) {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        __m128i hi = lo;
        for (i = 16; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
            lo = _mm_min_epu8(lo, v);
            hi = _mm_max_epu8(hi, v);
        }
        alignas(16) uint8_t los[16], his[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(los), lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(his), hi);
        range = GreyRange{*std::min_element(los, los + 16), *std::max_element(his, his + 16)};
    }
#endif
    // With n = 37 the blocks stop at i = 32, leaving pixels 32 to 36 here.
    for (; i < n; ++i) {
        range.darkest = std::min(range.darkest, pixels[i]);
        range.lightest = std::max(range.lightest, pixels[i]);
    }
    return range;
}

}  // namespace barvex
