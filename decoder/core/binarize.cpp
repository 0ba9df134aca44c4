#include <algorithm>
#include <cstring>
#include <vector>

#include "primitives.h"
#include "session.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {
namespace {

// Narrow grids (the symbols of 10 to 20 modules) take the sixteen-wide runs
// as well: the column extremes are held padded to this many columns, and
// what the runs leave in the padding is never read.
constexpr size_t kPaddedColumns = 32;

#ifdef __SSE2__
void FoldSixteen(const uint8_t* row, uint8_t* low, uint8_t* high)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    __m128i* lo = reinterpret_cast<__m128i*>(low);
    __m128i* hi = reinterpret_cast<__m128i*>(high);
    _mm_storeu_si128(lo, _mm_min_epu8(_mm_loadu_si128(lo), v));
    _mm_storeu_si128(hi, _mm_max_epu8(_mm_loadu_si128(hi), v));
}
#endif

// Folds one grid row into the running column minima and maxima (held padded).
void FoldRowExtremes(const uint8_t* row, int n, uint8_t* low, uint8_t* high)
{
    int c = 0;
#ifdef __SSE2__
    if (n < 16) {
        uint8_t copy[16] = {};
        std::memcpy(copy, row, static_cast<size_t>(n));
        FoldSixteen(copy, low, high);
        return;
    }
    for (; c + 16 <= n; c += 16)
        FoldSixteen(row + c, low + c, high + c);
#endif
    for (; c < n; ++c) {
        low[c] = std::min(low[c], row[c]);
        high[c] = std::max(high[c], row[c]);
    }
}

// out[s] = the least (Lowest) or greatest of v[s .. s + 6], for every s with
// s + 7 <= n (v and out held padded).
template <bool Lowest>
void SevenWide(const uint8_t* v, int n, uint8_t* out)
{
    int s = 0;
#ifdef __SSE2__
    auto load = [v](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at)); };
    const int reach = n >= 7 ? std::max(n, 22) : n;  // a narrow row: one run from 0
    for (; s + 22 <= reach; s += 16) {
        __m128i m = load(s);
        for (int k = 1; k < 7; ++k)
            m = Lowest ? _mm_min_epu8(m, load(s + k)) : _mm_max_epu8(m, load(s + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + s), m);
    }
#endif
    for (; s + 7 <= n; ++s) {
        uint8_t m = v[s];
        for (int k = 1; k < 7; ++k)
            m = Lowest ? std::min(m, v[s + k]) : std::max(m, v[s + k]);
        out[s] = m;
    }
}

// Darkest and brightest grey of every column over the rows of one block
// row's window, and of every seven columns side by side: the blocks of that
// row then share them instead of each scanning its whole 7 x 7 window.
void MeasureColumnExtremes(BinarizeScratch& extremes, const ModuleGrid& grid, int r0, int r1)
{
    const size_t n = std::max(static_cast<size_t>(grid.columns), kPaddedColumns);
    extremes.low.assign(n, 255);
    extremes.high.assign(n, 0);
    for (int r = r0; r < r1; ++r)
        FoldRowExtremes(grid.grey + static_cast<int64_t>(r) * grid.columns, grid.columns, extremes.low.data(),
                        extremes.high.data());
    extremes.windowLow.resize(n);
    extremes.windowHigh.resize(n);
    SevenWide<true>(extremes.low.data(), grid.columns, extremes.windowLow.data());
    SevenWide<false>(extremes.high.data(), grid.columns, extremes.windowHigh.data());
}

// Threshold of one 3 x 3 block from the 7 x 7 window around it (clipped).
uint8_t BlockThreshold(const ModuleGrid& grid, const BinarizeScratch& extremes, int blockColumn)
{
    const int c0 = std::max(blockColumn - 2, 0), c1 = std::min(blockColumn + 5, grid.columns);
    int low = 255, high = 0;
    if (c1 - c0 == 7) {
        low = extremes.windowLow[c0];
        high = extremes.windowHigh[c0];
    } else {
        // A window clipped at the grid's first or last column.
        for (int c = c0; c < c1; ++c) {
            low = std::min<int>(low, extremes.low[c]);
            high = std::max<int>(high, extremes.high[c]);
        }
    }
    if (high - low >= 16)
        return static_cast<uint8_t>((low + high) >> 1);
    return low < 200 ? 254 : 1;  // a flat window: dark below 200, light above
}

// Every column's threshold for one block row: its block's, repeated (the
// buffer holds two columns more, for a last block cut short).
void ThresholdRow(const ModuleGrid& grid, const BinarizeScratch& extremes, uint8_t* thresholds)
{
    for (int bc = 0; bc < grid.columns; bc += 3) {
        const uint8_t t = BlockThreshold(grid, extremes, bc);
        thresholds[bc] = thresholds[bc + 1] = thresholds[bc + 2] = t;
    }
}

// Outlier of one axis: +1 brighter than both neighbours by more than the
// margin, -1 darker, 0 neither. Greys lie in 0..255, so no clamping is needed.
int Outlier(int grey, int before, int after, int margin)
{
    if (std::max(before, after) < grey - margin)
        return 1;
    if (std::min(before, after) > grey + margin)
        return -1;
    return 0;
}

int NeighbourVerdict(const ModuleGrid& grid, int r, int c)
{
    const uint8_t* g = grid.grey;
    const int w = grid.columns;
    const int grey = g[r * w + c];
    const int h = (c >= 1 && c <= w - 2) ? Outlier(grey, g[r * w + c - 1], g[r * w + c + 1], grid.margin) : 0;
    const int v =
        (r >= 1 && r <= grid.rows - 2) ? Outlier(grey, g[(r - 1) * w + c], g[(r + 1) * w + c], grid.margin) : 0;
    if (h == 0)
        return v;
    if (v == 0)
        return h;
    return h == v ? h : 0;
}

// Integer square root approximation through the float's bit pattern.
int32_t ApproxSqrt(int32_t v)
{
    if (v == 0)
        return 0;
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const int32_t shifted = static_cast<int32_t>(bits - 0x3F800001u) >> 1;
    bits = static_cast<uint32_t>(shifted) + 0x3F800001u;
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<int32_t>(f);
}

// First row and column of the 3 x 3 window that classes module (r, c).
void AdaptiveWindow(int r, int c, int rows, int columns, int* row0, int* column0)
{
    *row0 = r == 0 ? 0 : (r == rows - 1 ? rows - 3 : r - 1);
    if (r == 0 || r == rows - 1)
        *column0 = std::min(c, columns - 3);
    else
        *column0 = c == 0 ? 0 : (c == columns - 1 ? columns - 3 : c - 1);
}

// Module (r, c) against its block's threshold, overruled by a clear outlier.
uint8_t ClassifyModule(const ModuleGrid& grid, int r, int c, int threshold)
{
    const int i = r * grid.columns + c;
    const int verdict = grid.neighbourCheck ? NeighbourVerdict(grid, r, c) : 0;
    const bool isBright = verdict != 0 ? verdict > 0 : grid.grey[i] > threshold;
    return static_cast<uint8_t>(isBright ^ grid.invert);
}

#ifdef __SSE2__
// Unsigned a > b for every byte.
__m128i GreaterBytes(__m128i a, __m128i b)
{
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    return _mm_cmpgt_epi8(_mm_xor_si128(a, bias), _mm_xor_si128(b, bias));
}

// Outlier on one axis for sixteen greys at once: bright where brighter than
// both neighbours by more than the margin, dark where darker (and not
// bright). Saturating sums keep Outlier's comparisons exact: a bound past 0
// or 255 is one no grey can cross, as before.
struct OutlierMasks {
    __m128i bright, dark;

    OutlierMasks(__m128i grey, __m128i before, __m128i after, __m128i margin)
    {
        bright = GreaterBytes(grey, _mm_adds_epu8(_mm_max_epu8(before, after), margin));
        dark = _mm_andnot_si128(bright, GreaterBytes(_mm_subs_epu8(_mm_min_epu8(before, after), margin), grey));
    }
    OutlierMasks() : bright(_mm_setzero_si128()), dark(_mm_setzero_si128()) {}
};

// ClassifyModule for sixteen modules of row r from column c, none in the
// first or last column, with the neighbour check on and a margin of 0..255.
// The first and last row have no vertical verdict.
void ClassifySixteen(const ModuleGrid& grid, int r, int c, const uint8_t* thresholds)
{
    const uint8_t* row = grid.grey + static_cast<int64_t>(r) * grid.columns + c;
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i margin = _mm_set1_epi8(static_cast<char>(grid.margin));
    const __m128i grey = load(row);
    const OutlierMasks h(grey, load(row - 1), load(row + 1), margin);
    const bool inner = r >= 1 && r <= grid.rows - 2;
    const OutlierMasks v =
        inner ? OutlierMasks(grey, load(row - grid.columns), load(row + grid.columns), margin) : OutlierMasks();
    // One outlier verdict stands unless the other axis says the opposite.
    const __m128i bright = _mm_or_si128(_mm_andnot_si128(v.dark, h.bright), _mm_andnot_si128(h.dark, v.bright));
    const __m128i dark = _mm_or_si128(_mm_andnot_si128(v.bright, h.dark), _mm_andnot_si128(h.bright, v.dark));
    const __m128i aboveThreshold = GreaterBytes(grey, load(thresholds + c));
    const __m128i isBright = _mm_or_si128(bright, _mm_andnot_si128(dark, aboveThreshold));
    const __m128i bits =
        _mm_xor_si128(_mm_and_si128(isBright, _mm_set1_epi8(1)), _mm_set1_epi8(static_cast<char>(grid.invert)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(grid.bits + static_cast<int64_t>(r) * grid.columns + c), bits);
}

// The inner modules (columns 1 to columns - 2) of row r of a grid of 3 to
// 17 columns, too narrow for ClassifySixteen's run: the row and, for an
// inner row, its neighbours are copied into rows of 18 that the run fits.
void ClassifyNarrowInner(const ModuleGrid& grid, int r, const uint8_t* thresholds)
{
    constexpr int kWidth = 18;
    const int w = grid.columns;
    const bool inner = r >= 1 && r <= grid.rows - 2;
    const int first = inner ? r - 1 : r, count = inner ? 3 : 1;
    uint8_t grey[3 * kWidth] = {}, paddedThresholds[kWidth] = {}, bits[3 * kWidth];
    for (int k = 0; k < count; ++k)
        std::memcpy(grey + k * kWidth, grid.grey + static_cast<int64_t>(first + k) * w, static_cast<size_t>(w));
    std::memcpy(paddedThresholds, thresholds, static_cast<size_t>(w));
    ModuleGrid narrow = grid;
    narrow.grey = grey;
    narrow.bits = bits;
    narrow.columns = kWidth;
    narrow.rows = count;
    const int row = inner ? 1 : 0;
    ClassifySixteen(narrow, row, 1, paddedThresholds);
    std::memcpy(grid.bits + static_cast<int64_t>(r) * w + 1, bits + row * kWidth + 1, static_cast<size_t>(w - 2));
}
#endif

void ClassifyRow(const ModuleGrid& grid, int r, const uint8_t* thresholds)
{
    uint8_t* bits = grid.bits + static_cast<int64_t>(r) * grid.columns;
#ifdef __SSE2__
    const int last = grid.columns - 1;
    if (grid.neighbourCheck && grid.margin >= 0 && grid.margin <= 255 && grid.columns >= 3) {
        bits[0] = ClassifyModule(grid, r, 0, thresholds[0]);
        if (grid.columns < 18) {
            ClassifyNarrowInner(grid, r, thresholds);
        } else {
            int c = 1;
            for (; c + 16 <= last; c += 16)
                ClassifySixteen(grid, r, c, thresholds);
            // The rest as the run that ends before the last column: modules
            // classed twice come out the same.
            if (c < last)
                ClassifySixteen(grid, r, last - 16, thresholds);
        }
        bits[last] = ClassifyModule(grid, r, last, thresholds[last]);
        return;
    }
#endif
    for (int c = 0; c < grid.columns; ++c)
        bits[c] = ClassifyModule(grid, r, c, thresholds[c]);
}

}  // namespace

int BinarizeModuleGrid(ModuleGrid& grid)
{
    if (grid.grey == nullptr || grid.bits == nullptr || grid.columns <= 0 || grid.rows <= 0)
        return 0;
    grid.invert = grid.invert > 0 ? 1 : 0;
    BinarizeScratch& extremes = Session().binarize;
    std::vector<uint8_t>& thresholds = extremes.thresholds;
    thresholds.resize(static_cast<size_t>(grid.columns) + 2);
    for (int br = 0; br < grid.rows; br += 3) {
        MeasureColumnExtremes(extremes, grid, std::max(br - 2, 0), std::min(br + 5, grid.rows));
        ThresholdRow(grid, extremes, thresholds.data());
        for (int r = br; r < std::min(br + 3, grid.rows); ++r)
            ClassifyRow(grid, r, thresholds.data());
    }
    return 1;
}

void BinarizeModuleGridAdaptive(ModuleGrid& grid)
{
    if (grid.grey == nullptr || grid.bits == nullptr || grid.columns < 3 || grid.rows < 3)
        return;
    const int invert = grid.invert > 0 ? 1 : 0;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            int row0, column0;
            AdaptiveWindow(r, c, grid.rows, grid.columns, &row0, &column0);
            int32_t sum = 0, squares = 0;
            for (int y = row0; y < row0 + 3; ++y)
                for (int x = column0; x < column0 + 3; ++x) {
                    const int32_t g = grid.grey[y * grid.columns + x];
                    sum += g;
                    squares += g * g;
                }
            const int32_t root = ApproxSqrt(9 * squares - sum * sum);
            const int32_t grey = grid.grey[r * grid.columns + c];
            const bool isBright = 898 * grey > 100 * sum - 8 * root;
            grid.bits[r * grid.columns + c] = static_cast<uint8_t>(isBright ? 1 ^ invert : invert);
        }
}

int GridContrastScore(const uint8_t* grey, int n)
{
    if (grey == nullptr || n < 8)
        return 0;
    int contrast[2];
    const int rows[2] = {0, 7};
    for (int k = 0; k < 2; ++k) {
        const uint8_t* row = grey + rows[k] * n;
        const int lo = *std::min_element(row, row + n), hi = *std::max_element(row, row + n);
        if (hi == 0)
            return 0;
        contrast[k] = (hi - lo) * 100 / hi;
    }
    return (contrast[0] + 2 * contrast[1]) / 3;
}

void RotateSquareGrid(uint8_t* grid, uint8_t* scratch, int n, int degrees)
{
    if (grid == nullptr || scratch == nullptr || n <= 0)
        return;
    int d = ((degrees % 360) + 360) % 360;
    d -= d % 90;
    if (d == 0)
        return;
    const int total = n * n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const uint8_t v = grid[r * n + c];
            if (d == 90)
                scratch[c * n + (n - 1 - r)] = v;
            else if (d == 180)
                scratch[total - 1 - (r * n + c)] = v;
            else
                scratch[(n - 1 - c) * n + r] = v;
        }
    std::memcpy(grid, scratch, static_cast<size_t>(total));
}

}  // namespace barvex
