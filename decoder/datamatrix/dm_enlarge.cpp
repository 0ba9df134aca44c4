// The caller's picture at twice its size, for the last search on a small
// picture: modules of 2 px become 4 px, and edges that the working copy's
// smoothing had merged stand apart again.
#include "dm_enlarge.h"

#include <algorithm>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {
namespace {

uint8_t Mix(int mine, int neighbour)
{
    return static_cast<uint8_t>((3 * mine + neighbour + 8) >> 4);
}

// Each source column's 3 near + far: the vertical half of the weights.
// Eight columns a step where the vector unit has them.
void BlendRows(const uint8_t* near, const uint8_t* far, int width, uint16_t* blend)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 8 <= width; x += 8) {
        const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + x)), zero);
        const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + x)), zero);
        const __m128i v = _mm_add_epi16(_mm_add_epi16(n, _mm_slli_epi16(n, 1)), f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blend + x), v);
    }
#endif
    for (; x < width; ++x)
        blend[x] = static_cast<uint16_t>(3 * near[x] + far[x]);
}

// One output row from the blended columns: output pixel 2i weighs column i
// by 3/4 and column i - 1 by 1/4, pixel 2i + 1 column i + 1 instead, the
// picture's edge repeated. The pixels of eight columns a step (2i - 1 to
// 2i + 14) where the vector unit has them.
void WidenRow(const uint16_t* blend, int width, uint8_t* row)
{
    row[0] = Mix(blend[0], blend[0]);
    int i = 1;
#ifdef __SSE2__
    const __m128i half = _mm_set1_epi16(8);
    for (; i + 8 <= width; i += 8) {
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + i));
        const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + i - 1));
        const auto mix = [&](__m128i mine, __m128i neighbour) {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(mine, _mm_slli_epi16(mine, 1)), neighbour);
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(sum, half), 4);
            return _mm_packus_epi16(v, v);
        };
        const __m128i odd = mix(previous, current), even = mix(current, previous);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * i - 1), _mm_unpacklo_epi8(odd, even));
    }
#endif
    for (; i < width; ++i) {
        row[2 * i - 1] = Mix(blend[i - 1], blend[i]);
        row[2 * i] = Mix(blend[i], blend[i - 1]);
    }
    row[2 * width - 1] = Mix(blend[width - 1], blend[width - 1]);
}

}  // namespace

void EnlargeTwice(const uint8_t* pixels, int width, int height, uint8_t* out)
{
    // Output row 2j + k lies a quarter pixel from source row j, towards
    // j - 1 (k 0) or j + 1 (k 1): it weighs j by 3/4 and that neighbour by
    // 1/4, and the same along each row (bilinear).
    std::vector<uint16_t> blend(static_cast<size_t>(width));
    for (int y = 0; y < 2 * height; ++y) {
        const int sy = y / 2, ny = std::clamp(y % 2 ? sy + 1 : sy - 1, 0, height - 1);
        BlendRows(pixels + static_cast<int64_t>(sy) * width, pixels + static_cast<int64_t>(ny) * width, width,
                  blend.data());
        WidenRow(blend.data(), width, out + static_cast<int64_t>(y) * 2 * width);
    }
}

}  // namespace barvex
