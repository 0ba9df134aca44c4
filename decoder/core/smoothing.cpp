#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "image.h"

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

// A sum of three grey values divided by 3, eight sums at a time: the high
// half of the product with ceil(2^17 / 3), halved, is exact below 2^16.
#ifdef __SSE2__
[[gnu::always_inline]] inline __m128i DivideBy3(__m128i sums)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(sums, _mm_set1_epi16(static_cast<short>(0xAAAB))), 1);
}

[[gnu::always_inline]] inline __m128i Load(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// Sixteen first-pass values, in two halves of eight.
struct FirstPassBlock {
    __m128i low, high;
};

[[gnu::always_inline]] inline FirstPassBlock FirstPassAt(const uint8_t* row, const uint8_t* below, int x)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = Load(row + x), b = Load(row + x + 1), c = Load(below + x);
    return FirstPassBlock{
        DivideBy3(_mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                _mm_unpacklo_epi8(c, zero))),
        DivideBy3(_mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                _mm_unpackhi_epi8(c, zero)))};
}

[[gnu::always_inline]] inline void Store(uint16_t* out, int x, const FirstPassBlock& v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v.low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 8), v.high);
}

// Sixteen result bytes from a first-pass row and the sixteen first-pass
// values below them.
[[gnu::always_inline]] inline __m128i SecondPassAt(const uint16_t* row, int x, const FirstPassBlock& below)
{
    const __m128i low = _mm_add_epi16(_mm_add_epi16(Load(row + x), Load(row + x + 1)), below.low);
    const __m128i high = _mm_add_epi16(_mm_add_epi16(Load(row + x + 8), Load(row + x + 9)), below.high);
    return _mm_packus_epi16(DivideBy3(low), DivideBy3(high));
}

[[gnu::always_inline]] inline FirstPassBlock LoadBlock(const uint16_t* values, int x)
{
    return FirstPassBlock{Load(values + x), Load(values + x + 8)};
}

// Vector blocks cover n >= 16 pixels without a scalar tail: a last block
// starts at n - 16 and computes some values again, from inputs the sweep
// does not write, so it writes the same bytes.
constexpr int kVectorPixels = 16;

template <class Block>
[[gnu::always_inline]] inline void ForEachBlock(int n, const Block& block)
{
    int x = 0;
    for (; x + kVectorPixels <= n; x += kVectorPixels)
        block(x);
    if (x < n)
        block(n - kVectorPixels);
}
#endif

uint16_t FirstPassValue(const uint8_t* row, const uint8_t* below, int x)
{
    return static_cast<uint16_t>((row[x] + row[x + 1] + below[x]) / 3);
}

uint8_t SecondPassValue(const uint16_t* row, const uint16_t* below, int x)
{
    return static_cast<uint8_t>((row[x] + row[x + 1] + below[x]) / 3);
}

// The first pass of a row into 16-bit values (n pixels; the row needs n + 1).
void FirstPass(const uint8_t* __restrict row, const uint8_t* __restrict below, uint16_t* __restrict out, int n)
{
#ifdef __SSE2__
    if (n >= kVectorPixels) {
        ForEachBlock(n, [&](int x) { Store(out, x, FirstPassAt(row, below, x)); });
        return;
    }
#endif
    for (int x = 0; x < n; ++x)
        out[x] = FirstPassValue(row, below, x);
}

// The first pass's row r (the last row stays as it is, and so does every
// row's last pixel).
void FirstPassRow(const uint8_t* image, int width, int height, int r, uint16_t* out)
{
    const uint8_t* row = image + static_cast<size_t>(r) * width;
    const int n = r + 1 < height ? width - 1 : 0;
    FirstPass(row, row + width, out, n);
    for (int x = n; x < width; ++x)
        out[x] = row[x];
}

// The second pass from two first-pass rows into n bytes of the image.
void SecondPass(const uint16_t* __restrict row, const uint16_t* __restrict below, uint8_t* __restrict out, int n)
{
#ifdef __SSE2__
    if (n >= kVectorPixels) {
        ForEachBlock(n, [&](int x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), SecondPassAt(row, x, LoadBlock(below, x)));
        });
        return;
    }
#endif
    for (int x = 0; x < n; ++x)
        out[x] = SecondPassValue(row, below, x);
}

// Both passes in one sweep of n pixels: the first pass of source rows
// `row` and `below` into `next`, and the second pass of `current` and
// `next` into `out`, each value of `next` used while it is in a register.
void BothPasses(const uint8_t* __restrict row, const uint8_t* __restrict below, const uint16_t* __restrict current,
                uint16_t* __restrict next, uint8_t* __restrict out, int n)
{
#ifdef __SSE2__
    if (n >= kVectorPixels) {
        ForEachBlock(n, [&](int x) {
            const FirstPassBlock first = FirstPassAt(row, below, x);
            Store(next, x, first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), SecondPassAt(current, x, first));
        });
        return;
    }
#endif
    for (int x = 0; x < n; ++x) {
        next[x] = FirstPassValue(row, below, x);
        out[x] = SecondPassValue(current, next, x);
    }
}

void CopyIfApart(const uint8_t* source, uint8_t* out, size_t n)
{
    if (source != out)
        std::memcpy(out, source, n);
}

}  // namespace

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
    // them without unpacking: row r of the result needs the first pass's rows
    // r and r + 1, which need the source rows r to r + 2 only, so when source
    // and out are one image row r can be overwritten as soon as the first
    // pass's row r + 1 is made.
    auto* rows = static_cast<uint16_t*>(std::malloc(2 * sizeof(uint16_t) * rowBytes));
    if (rows == nullptr) {
        CopyIfApart(source, out, rowBytes * static_cast<size_t>(height));
        SmoothImage3Point(out, width, height);
        SmoothImage3Point(out, width, height);
        return;
    }
    uint16_t* current = rows;
    uint16_t* next = rows + width;
    FirstPassRow(source, width, height, 0, current);
    for (int r = 0; r + 1 < height; ++r) {
        const uint8_t* sourceRow = source + static_cast<size_t>(r + 1) * rowBytes;
        uint8_t* row = out + static_cast<size_t>(r) * rowBytes;
        if (r + 2 < height) {
            BothPasses(sourceRow, sourceRow + rowBytes, current, next, row, width - 1);
            next[width - 1] = sourceRow[width - 1];
        } else {
            FirstPassRow(source, width, height, r + 1, next);
            SecondPass(current, next, row, width - 1);
        }
        // The last column keeps its value in both passes.
        row[width - 1] = source[static_cast<size_t>(r) * rowBytes + rowBytes - 1];
        std::swap(current, next);
    }
    // So does the last row.
    const size_t last = static_cast<size_t>(height - 1) * rowBytes;
    CopyIfApart(source + last, out + last, rowBytes);
    std::free(rows);
}

void SmoothImage5x5(uint8_t* image, int width, int height)
{
    if (image == nullptr || width <= 0 || height <= 0)
        return;
    const size_t size = static_cast<size_t>(width) * height;
    // Without the temporary the image stays as it is; the decode goes on.
    uint8_t* smoothed = static_cast<uint8_t*>(std::calloc(size, 1));
    if (smoothed == nullptr)
        return;
    if (width >= 5 && height >= 5) {
        // Column sums over five rows, slid down the image; exact integer sums.
        std::vector<int32_t> column(width, 0);
        for (int r = 0; r < 5; ++r)
            for (int x = 0; x < width; ++x)
                column[x] += image[static_cast<size_t>(r) * width + x];
        for (int y = 2; y <= height - 3; ++y) {
            if (y > 2) {
                const uint8_t* out = image + static_cast<size_t>(y - 3) * width;
                const uint8_t* in = image + static_cast<size_t>(y + 2) * width;
                for (int x = 0; x < width; ++x)
                    column[x] += in[x] - out[x];
            }
            int32_t sum = column[0] + column[1] + column[2] + column[3] + column[4];
            uint8_t* dst = smoothed + static_cast<size_t>(y) * width;
            for (int x = 2; x <= width - 3; ++x) {
                if (x > 2)
                    sum += column[x + 2] - column[x - 3];
                dst[x] = static_cast<uint8_t>(sum / 25);
            }
        }
    }
    std::memcpy(image, smoothed, size);
    std::free(smoothed);
}

}  // namespace barvex
