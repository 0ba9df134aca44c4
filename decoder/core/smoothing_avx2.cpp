// The fused 3-point sweep in 256-bit vectors. Everything in this file is
// built for AVX2 and is reached only after CpuHasAvx2().
#include <cstddef>
#include <cstdint>

#include "image.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "smoothing_rows.h"

namespace barvex {
namespace {

[[gnu::always_inline]] inline __m256i DivideBy3(__m256i sums)
{
    // For example, a sum of 765 gives 765 * 21846 >> 16 = 255, and 764 gives 254. The multiplier
    // is below 2^15, so the cast to short keeps its value.
    return _mm256_mulhi_epu16(sums, _mm256_set1_epi16(static_cast<short>(kThirdMultiplier)));
}

[[gnu::always_inline]] inline __m256i Widened(const uint8_t* p)
{
    // Reads exactly 16 bytes at any alignment. Widening comes before the additions because three
    // greys can reach 765, which a byte cannot hold.
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

[[gnu::always_inline]] inline __m256i LoadValues(const uint16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sixteen pixels as one register of sixteen 16-bit values.
struct Avx2Ops {
    using Block = __m256i;

    [[gnu::always_inline]] static Block FirstPassAt(const uint8_t* row, const uint8_t* below, int x)
    {
        // Touches row[x] to row[x + 16], one pixel more than the block, which is why the sweep
        // runs over width - 1 pixels.
        return DivideBy3(
            _mm256_add_epi16(_mm256_add_epi16(Widened(row + x), Widened(row + x + 1)), Widened(below + x)));
    }
    [[gnu::always_inline]] static void Store(uint16_t* values, int x, Block v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + x), v);
    }
    [[gnu::always_inline]] static Block Load(const uint16_t* values, int x) { return LoadValues(values + x); }
    [[gnu::always_inline]] static void SecondPassAt(const uint16_t* row, int x, Block below, uint8_t* out)
    {
        const __m256i q =
            DivideBy3(_mm256_add_epi16(_mm256_add_epi16(LoadValues(row + x), LoadValues(row + x + 1)), below));
        // The two 128-bit halves are packed as separate operands to keep the pixels in order; a
        // 256-bit pack works within each lane and would interleave them. Averages of bytes stay at
        // or below 255, so the saturation changes nothing.
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
    }
};

}  // namespace

bool SmoothTwiceRowsAvx2(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows)
{
    TwoPassSweep<Avx2Ops>::run(source, out, width, height, rows);
    return true;
}

}  // namespace barvex

#ifdef __clang__
#pragma clang attribute pop
#endif

#else

namespace barvex {

bool SmoothTwiceRowsAvx2(const uint8_t*, uint8_t*, int, int, uint16_t*)
{
    // Leaves out and rows untouched, so the caller can still run another sweep.
    return false;
}

}  // namespace barvex

#endif
