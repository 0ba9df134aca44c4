#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "image.h"
#include "smoothing_rows.h"

namespace barvex {

namespace {

constexpr int kSmoothChunk = 2048;
constexpr int kSmoothBlock = 32;

// One chunk of a row into separate storage, in blocks of a fixed count so
// the compiler turns them into vector code.
void SmoothChunk(const uint8_t* __restrict row, const uint8_t* __restrict below, uint8_t* __restrict out, int n)
{
    int x = 0;
    for (; x + kSmoothBlock <= n; x += kSmoothBlock)
        for (int i = 0; i < kSmoothBlock; ++i)
            out[x + i] = static_cast<uint8_t>((static_cast<uint16_t>(row[x + i]) + row[x + i + 1] + below[x + i]) / 3);
    for (; x < n; ++x)
        out[x] = static_cast<uint8_t>((static_cast<unsigned>(row[x]) + row[x + 1] + below[x]) / 3);
}

#ifdef __SSE2__
[[gnu::always_inline]] inline __m128i DivideBy3(__m128i sums)
{
    return _mm_mulhi_epu16(sums, _mm_set1_epi16(static_cast<short>(kThirdMultiplier)));
}

[[gnu::always_inline]] inline __m128i LoadVector(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// Sixteen pixels as two registers of eight 16-bit values.
struct Sse2Ops {
    struct Block {
        __m128i low, high;
    };

    [[gnu::always_inline]] static Block FirstPassAt(const uint8_t* row, const uint8_t* below, int x)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = LoadVector(row + x), b = LoadVector(row + x + 1), c = LoadVector(below + x);
        return Block{DivideBy3(_mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                             _mm_unpacklo_epi8(c, zero))),
                     DivideBy3(_mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                             _mm_unpackhi_epi8(c, zero)))};
    }
    [[gnu::always_inline]] static void Store(uint16_t* values, int x, const Block& v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + x), v.low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values + x + 8), v.high);
    }
    [[gnu::always_inline]] static Block Load(const uint16_t* values, int x)
    {
        return Block{LoadVector(values + x), LoadVector(values + x + 8)};
    }
    [[gnu::always_inline]] static void SecondPassAt(const uint16_t* row, int x, const Block& below, uint8_t* out)
    {
        const __m128i low = _mm_add_epi16(_mm_add_epi16(LoadVector(row + x), LoadVector(row + x + 1)), below.low);
        const __m128i high = _mm_add_epi16(_mm_add_epi16(LoadVector(row + x + 8), LoadVector(row + x + 9)), below.high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(DivideBy3(low), DivideBy3(high)));
    }
};
using BaselineOps = Sse2Ops;
#else
// Sixteen pixels one at a time, for targets without the vector code.
struct PlainOps {
    struct Block {
        uint16_t v[16];
    };

    static Block FirstPassAt(const uint8_t* row, const uint8_t* below, int x)
    {
        Block b;
        for (int i = 0; i < 16; ++i)
            b.v[i] = FirstPassValue(row, below, x + i);
        return b;
    }
    static void Store(uint16_t* values, int x, const Block& b) { std::memcpy(values + x, b.v, sizeof b.v); }
    static Block Load(const uint16_t* values, int x)
    {
        Block b;
        std::memcpy(b.v, values + x, sizeof b.v);
        return b;
    }
    static void SecondPassAt(const uint16_t* row, int x, const Block& below, uint8_t* out)
    {
        for (int i = 0; i < 16; ++i)
            out[x + i] = static_cast<uint8_t>((row[x + i] + row[x + i + 1] + below.v[i]) / 3);
    }
};
using BaselineOps = PlainOps;
#endif

void CopyIfApart(const uint8_t* source, uint8_t* out, size_t n)
{
    if (source != out)
        std::memcpy(out, source, n);
}

}  // namespace

// Checked here, in code built for every processor: the AVX2 sweep's file
// is built for AVX2 throughout.
bool CpuHasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void SmoothTwiceRowsBaseline(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows)
{
    TwoPassSweep<BaselineOps>::run(source, out, width, height, rows);
}

void SmoothImage3Point(uint8_t* image, int width, int height)
{
    if (image == nullptr || width < 2 || height < 2)
        return;
    // Row by row, left to right: the right neighbour and the row below are
    // still unchanged when a pixel is replaced. A chunk is computed from the
    // old values (the first pixel after it included) and then written back.
    uint8_t chunk[kSmoothChunk];
    for (int r = 0; r + 1 < height; ++r) {
        uint8_t* row = image + static_cast<size_t>(r) * width;
        const uint8_t* below = row + width;
        for (int x0 = 0; x0 + 1 < width; x0 += kSmoothChunk) {
            const int n = std::min(kSmoothChunk, width - 1 - x0);
            SmoothChunk(row + x0, below + x0, chunk, n);
            std::memcpy(row + x0, chunk, static_cast<size_t>(n));
        }
    }
}

void SmoothImage3PointTwice(uint8_t* image, int width, int height)
{
    SmoothImage3PointTwiceInto(image, image, width, height);
}

void SmoothImage3PointTwiceInto(const uint8_t* source, uint8_t* out, int width, int height)
{
    if (source == nullptr || out == nullptr || width <= 0 || height <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width);
    if (width < 2 || height < 2) {
        CopyIfApart(source, out, rowBytes * static_cast<size_t>(height));
        return;
    }
    // Two rows of the first pass, kept in 16 bits so the second pass adds
    // them without unpacking.
    auto* rows = static_cast<uint16_t*>(std::malloc(2 * sizeof(uint16_t) * rowBytes));
    if (rows == nullptr) {
        CopyIfApart(source, out, rowBytes * static_cast<size_t>(height));
        SmoothImage3Point(out, width, height);
        SmoothImage3Point(out, width, height);
        return;
    }
    static const bool wide = CpuHasAvx2();
    if (!wide || !SmoothTwiceRowsAvx2(source, out, width, height, rows))
        SmoothTwiceRowsBaseline(source, out, width, height, rows);
    // The last row keeps its values in both passes.
    const size_t last = static_cast<size_t>(height - 1) * rowBytes;
    CopyIfApart(source + last, out + last, rowBytes);
    std::free(rows);
}

namespace {

// Rows 0 and 1, the last two rows, and the two pixels at either end of every
// other row: where the 5x5 window does not fit, the picture is black.
void BlackFrame(uint8_t* out, int width, int height)
{
    const size_t rowBytes = static_cast<size_t>(width);
    std::memset(out, 0, 2 * rowBytes);
    std::memset(out + static_cast<size_t>(height - 2) * rowBytes, 0, 2 * rowBytes);
    for (int y = 2; y <= height - 3; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * rowBytes;
        row[0] = row[1] = row[width - 2] = row[width - 1] = 0;
    }
}

// The column sums one row further down: the entering row added, the leaving
// one taken away. In blocks of a fixed count so the compiler turns them into
// vector code; sums of five pixels fit 16 bits.
void SlideColumns(uint16_t* __restrict column, const uint8_t* __restrict entering, const uint8_t* __restrict leaving,
                  int width)
{
    int x = 0;
    for (; x + kSmoothBlock <= width; x += kSmoothBlock)
        for (int i = 0; i < kSmoothBlock; ++i)
            column[x + i] = static_cast<uint16_t>(column[x + i] + entering[x + i] - leaving[x + i]);
    for (; x < width; ++x)
        column[x] = static_cast<uint16_t>(column[x] + entering[x] - leaving[x]);
}

// Pixels 2 .. width - 3 of a row: the truncated mean of the five column sums
// around each (at most 25 x 255, which fits 16 bits), in blocks as above.
void MeanOfFiveColumns(const uint16_t* __restrict column, uint8_t* __restrict row, int width)
{
    const auto mean = [column](int x) {
        const uint16_t sum =
            static_cast<uint16_t>(column[x - 2] + column[x - 1] + column[x] + column[x + 1] + column[x + 2]);
        return static_cast<uint8_t>(sum / 25);
    };
    int x = 2;
    for (; x + kSmoothBlock <= width - 2; x += kSmoothBlock)
        for (int i = 0; i < kSmoothBlock; ++i)
            row[x + i] = mean(x + i);
    for (; x <= width - 3; ++x)
        row[x] = mean(x);
}

}  // namespace

void SmoothImage5x5Into(const uint8_t* source, uint8_t* out, int width, int height)
{
    if (source == nullptr || out == nullptr || width <= 0 || height <= 0)
        return;
    if (width < 5 || height < 5) {
        std::memset(out, 0, static_cast<size_t>(width) * height);
        return;
    }
    BlackFrame(out, width, height);
    // Column sums over five rows, slid down the image; exact integer sums.
    std::vector<uint16_t> column(width, 0);
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < width; ++x)
            column[x] = static_cast<uint16_t>(column[x] + source[static_cast<size_t>(r) * width + x]);
    for (int y = 2; y <= height - 3; ++y) {
        if (y > 2)
            SlideColumns(column.data(), source + static_cast<size_t>(y + 2) * width,
                         source + static_cast<size_t>(y - 3) * width, width);
        MeanOfFiveColumns(column.data(), out + static_cast<size_t>(y) * width, width);
    }
}

}  // namespace barvex
