// The caller's picture at twice its size, for the last search on a small
// picture: modules of 2 px become 4 px, and edges that the working copy's
// smoothing had merged stand apart again.
#include "dm_enlarge.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {
namespace {

uint8_t Mix(int mine, int neighbour)
{
    return static_cast<uint8_t>((3 * mine + neighbour + 8) >> 4);
}

#ifdef __SSE2__
// 3 near + far of the eight columns from x on.
__m128i BlendEight(const uint8_t* near, const uint8_t* far, int x)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + x)), zero);
    const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + x)), zero);
    return _mm_add_epi16(_mm_add_epi16(n, _mm_slli_epi16(n, 1)), f);
}

// Output pixels 2i - 1 to 2i + 14 from the blends of columns i to i + 7
// (current) and i - 1 to i + 6 (previous).
void WidenEight(__m128i current, __m128i previous, uint8_t* row, int i)
{
    // Mix(a, b) and Mix(b, a) share a + b + 8; each adds twice its own.
    const __m128i shared = _mm_add_epi16(_mm_add_epi16(previous, current), _mm_set1_epi16(8));
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(shared, _mm_slli_epi16(previous, 1)), 4);
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(shared, _mm_slli_epi16(current, 1)), 4);
    const __m128i pixels = _mm_packus_epi16(_mm_unpacklo_epi16(odd, even), _mm_unpackhi_epi16(odd, even));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * i - 1), pixels);
}
#endif

// One output row from source row `near` and its neighbour `far` on the
// row's side. Each source column's 3 near + far is the vertical half of the
// weights; output pixel 2i weighs that of column i by 3/4 and that of
// column i - 1 by 1/4, pixel 2i + 1 column i + 1 instead, the picture's
// edge repeated.
void EnlargeRow(const uint8_t* near, const uint8_t* far, int width, uint8_t* row)
{
    const auto blend = [&](int x) { return 3 * near[x] + far[x]; };
    row[0] = Mix(blend(0), blend(0));
    int i = 1;
#ifdef __SSE2__
    // Eight columns a step, their blends kept in registers: the columns
    // before them are the last step's last and this step's first seven.
    __m128i last = _mm_insert_epi16(_mm_setzero_si128(), blend(0), 7);
    for (; i + 8 <= width; i += 8) {
        const __m128i current = BlendEight(near, far, i);
        WidenEight(current, _mm_or_si128(_mm_slli_si128(current, 2), _mm_srli_si128(last, 14)), row, i);
        last = current;
    }
    // The rest as the row's last eight columns again.
    if (i < width && width >= 9) {
        i = width - 8;
        WidenEight(BlendEight(near, far, i), BlendEight(near, far, i - 1), row, i);
        i = width;
    }
#endif
    for (; i < width; ++i) {
        row[2 * i - 1] = Mix(blend(i - 1), blend(i));
        row[2 * i] = Mix(blend(i), blend(i - 1));
    }
    row[2 * width - 1] = Mix(blend(width - 1), blend(width - 1));
}

}  // namespace

void EnlargeTwice(const uint8_t* pixels, int width, int height, uint8_t* out)
{
    // Output row 2j + k lies a quarter pixel from source row j, towards
    // j - 1 (k 0) or j + 1 (k 1): it weighs j by 3/4 and that neighbour by
    // 1/4, and the same along each row (bilinear).
    for (int y = 0; y < 2 * height; ++y) {
        const int sy = y / 2, ny = std::clamp(y % 2 ? sy + 1 : sy - 1, 0, height - 1);
        EnlargeRow(pixels + static_cast<int64_t>(sy) * width, pixels + static_cast<int64_t>(ny) * width, width,
                   out + static_cast<int64_t>(y) * 2 * width);
    }
}

}  // namespace barvex
