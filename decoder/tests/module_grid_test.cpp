#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "primitives.h"

using namespace barvex;

namespace {

std::vector<uint8_t> Binarize(const std::vector<uint8_t>& grey, int columns, int rows, int invert,
                              int neighbourCheck = 0, int margin = 10)
{
    std::vector<uint8_t> bits(grey.size(), 9);
    ModuleGrid grid{grey.data(), bits.data(), columns, rows, invert, neighbourCheck, margin};
    EXPECT_EQ(BinarizeModuleGrid(grid), 1);
    EXPECT_EQ(grid.invert, invert > 0 ? 1 : 0);
    return bits;
}

TEST(BinarizeModuleGrid, FlatWindowsUseTheFixedThresholds)
{
    const struct {
        uint8_t grey;
        int invert;
        uint8_t bit;
    } cases[] = {{120, 0, 0}, {120, 1, 1}, {210, 0, 1}, {210, 5, 0}, {199, 0, 0}, {200, 0, 1}, {255, 0, 1}, {0, -3, 0}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bits = Binarize(std::vector<uint8_t>(9, c.grey), 3, 3, c.invert);
        for (uint8_t b : bits)
            EXPECT_EQ(b, c.bit) << int{c.grey} << " invert " << c.invert;
    }
}

TEST(BinarizeModuleGrid, ThresholdIsTheMidpointOfTheSevenBySevenWindow)
{
    // 9 x 3 grid: block column 0 sees a flat light window (threshold 1),
    // block column 3 a window down to 120, block column 6 one down to 30.
    const int columns = 9, rows = 3;
    std::vector<uint8_t> grey(columns * rows, 230);
    for (int r = 0; r < rows; ++r) {
        grey[r * columns + 8] = 30;
        grey[r * columns + 6] = 140;  // above (30 + 230) / 2 = 130
        grey[r * columns + 7] = 120;
    }
    const std::vector<uint8_t> bits = Binarize(grey, columns, rows, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(bits[r * columns + c], 1) << c;
        EXPECT_EQ(bits[r * columns + 6], 1);
        EXPECT_EQ(bits[r * columns + 7], 0);
        EXPECT_EQ(bits[r * columns + 8], 0);
    }
    // Block column 3's window reaches column 7, now 100: threshold (100 + 230) / 2 = 165.
    grey[7] = 100;
    grey[4] = 160;
    const std::vector<uint8_t> second = Binarize(grey, columns, rows, 0);
    EXPECT_EQ(second[4], 0);
    EXPECT_EQ(second[1], 1);  // block 0's window ends at column 4, its low is 160: midpoint 195
}

TEST(BinarizeModuleGrid, NeighbourCheckOverridesIsolatedModules)
{
    // Centre of a 3 x 3 grid; margin 10.
    const struct {
        uint8_t left, right, up, down, centre;
        int expected;  // -1: the plain threshold bit stays
        const char* why;
    } cases[] = {
        {200, 200, 100, 100, 90, 0, "dark outlier across only"},
        {20, 20, 100, 100, 90, 1, "bright outlier across only"},
        {20, 20, 30, 30, 90, 1, "bright outlier on both axes"},
        {200, 200, 210, 220, 90, 0, "dark outlier on both axes"},
        {200, 200, 20, 20, 90, -1, "the axes disagree"},
        {100, 100, 95, 85, 90, -1, "within the margin"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> grey = {80, c.up, 80, c.left, c.centre, c.right, 80, c.down, 80};
        const std::vector<uint8_t> plain = Binarize(grey, 3, 3, 0, 0);
        const std::vector<uint8_t> checked = Binarize(grey, 3, 3, 0, 1);
        const int expected = c.expected < 0 ? plain[4] : c.expected;
        EXPECT_EQ(checked[4], expected) << c.why;
        const std::vector<uint8_t> inverted = Binarize(grey, 3, 3, 1, 1);
        EXPECT_EQ(inverted[4], expected ^ 1) << c.why;
    }
}

// The plain threshold bit of module (r, c): the midpoint of the 7 x 7 window
// from two before its 3 x 3 block to two after (clipped), fixed when flat.
int ReferenceThresholdBit(const std::vector<uint8_t>& g, int columns, int rows, int r, int c)
{
    const int br = r - r % 3, bc = c - c % 3;
    int low = 255, high = 0;
    for (int y = std::max(br - 2, 0); y < std::min(br + 5, rows); ++y)
        for (int x = std::max(bc - 2, 0); x < std::min(bc + 5, columns); ++x) {
            low = std::min<int>(low, g[y * columns + x]);
            high = std::max<int>(high, g[y * columns + x]);
        }
    const int threshold = high - low >= 16 ? (low + high) >> 1 : (low < 200 ? 254 : 1);
    return g[r * columns + c] > threshold ? 1 : 0;
}

TEST(BinarizeModuleGrid, NarrowWideAndTallGridsMatchTheWindowRuleEverywhere)
{
    // Narrow widths, widths around and past sixteen columns, heights that
    // leave a partial last block row, mostly-flat and busy greys: every
    // block's window, clipped at all four edges, must give the plain
    // per-module rule.
    const struct {
        int columns, rows, spread;
    } cases[] = {{3, 5, 255},  {6, 6, 255},  {10, 10, 40},  {16, 4, 255}, {17, 7, 255}, {21, 8, 255},
                 {31, 10, 40}, {33, 11, 12}, {48, 16, 255}, {50, 3, 255}, {7, 29, 90}};
    std::mt19937 rng(5);
    for (const auto& k : cases) {
        std::vector<uint8_t> grey(static_cast<size_t>(k.columns * k.rows));
        const int base = static_cast<int>(rng() % (256 - k.spread + 1));
        for (uint8_t& g : grey)
            g = static_cast<uint8_t>(base + static_cast<int>(rng() % (k.spread + 1)));
        const std::vector<uint8_t> bits = Binarize(grey, k.columns, k.rows, 0);
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c)
                ASSERT_EQ(bits[r * k.columns + c], ReferenceThresholdBit(grey, k.columns, k.rows, r, c))
                    << k.columns << " x " << k.rows << " at " << r << ", " << c;
    }
}

// The neighbour verdict of module (r, c): +1 brighter than both neighbours
// of an axis by more than the margin, -1 darker; the axes combined unless
// they disagree; none across the grid's first and last row or column.
int ReferenceVerdict(const std::vector<uint8_t>& g, int columns, int rows, int r, int c, int margin)
{
    auto outlier = [margin](int grey, int a, int b) {
        if (grey - margin > std::max(a, b))
            return 1;
        return grey + margin < std::min(a, b) ? -1 : 0;
    };
    const int grey = g[r * columns + c];
    const int h = c > 0 && c < columns - 1 ? outlier(grey, g[r * columns + c - 1], g[r * columns + c + 1]) : 0;
    const int v = r > 0 && r < rows - 1 ? outlier(grey, g[(r - 1) * columns + c], g[(r + 1) * columns + c]) : 0;
    if (h == 0 || v == 0)
        return h + v;
    return h == v ? h : 0;
}

TEST(BinarizeModuleGrid, NeighbourCheckMatchesTheRuleOnNarrowAndWideGridsAndExtremeMargins)
{
    // Widths around the sixteen-module runs the check is done in (and the
    // narrower grids of small symbols), greys that reach 0 and 255 (where a
    // margin would pass the grey range), margins from none to the whole
    // range, both polarities.
    const struct {
        int columns, rows, margin, invert;
    } cases[] = {{3, 3, 10, 0},  {4, 5, 0, 1},  {10, 10, 40, 0}, {16, 4, 255, 1}, {17, 3, 10, 0},
                 {18, 3, 40, 1}, {19, 5, 0, 0}, {33, 4, 40, 0},  {34, 6, 255, 1}, {50, 7, 200, 0}};
    std::mt19937 rng(11);
    for (const auto& k : cases) {
        std::vector<uint8_t> grey(static_cast<size_t>(k.columns * k.rows));
        for (uint8_t& g : grey) {
            const unsigned pick = rng() % 8;
            g = static_cast<uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256);
        }
        const std::vector<uint8_t> bits = Binarize(grey, k.columns, k.rows, k.invert, 1, k.margin);
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c) {
                const int verdict = ReferenceVerdict(grey, k.columns, k.rows, r, c, k.margin);
                const int bright =
                    verdict != 0 ? (verdict > 0 ? 1 : 0) : ReferenceThresholdBit(grey, k.columns, k.rows, r, c);
                ASSERT_EQ(bits[r * k.columns + c], bright ^ k.invert)
                    << k.columns << " x " << k.rows << " margin " << k.margin << " at " << r << ", " << c;
            }
    }
}

TEST(BinarizeModuleGrid, RefusesMissingBuffersAndEmptyGrids)
{
    uint8_t grey[4] = {}, bits[4] = {};
    ModuleGrid noGrey{nullptr, bits, 2, 2, 0, 0, 0};
    ModuleGrid noColumns{grey, bits, 0, 2, 0, 0, 0};
    ModuleGrid negativeRows{grey, bits, 2, -1, 0, 0, 0};
    EXPECT_EQ(BinarizeModuleGrid(noGrey), 0);
    EXPECT_EQ(BinarizeModuleGrid(noColumns), 0);
    EXPECT_EQ(BinarizeModuleGrid(negativeRows), 0);
}

// The rule written out once more, straight from its definition, for the
// comparison below.
int AdaptiveBit(const std::vector<uint8_t>& g, int columns, int rows, int r, int c)
{
    int r0 = r - 1, c0 = c - 1;
    if (r == 0 || r == rows - 1) {
        r0 = r == 0 ? 0 : rows - 3;
        c0 = c >= columns - 2 ? columns - 3 : c;
    } else if (c == 0) {
        c0 = 0;
    } else if (c == columns - 1) {
        c0 = columns - 3;
    }
    long s = 0, q = 0;
    for (int y = r0; y < r0 + 3; ++y)
        for (int x = c0; x < c0 + 3; ++x) {
            s += g[y * columns + x];
            q += g[y * columns + x] * g[y * columns + x];
        }
    const long v = 9 * q - s * s;
    int root = 0;
    if (v > 0) {
        float f = static_cast<float>(v);
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        bits = ((bits - 0x3F800001) >> 1) + 0x3F800001;
        std::memcpy(&f, &bits, 4);
        root = static_cast<int>(f);
    }
    return 898 * g[r * columns + c] > 100 * s - 8 * root ? 1 : 0;
}

TEST(BinarizeModuleGridAdaptive, ClassesEveryModuleFromItsWindowIncludingTheBorders)
{
    std::mt19937 rng(21);
    for (int trial = 0; trial < 20; ++trial) {
        const int columns = 3 + static_cast<int>(rng() % 10), rows = 3 + static_cast<int>(rng() % 10);
        std::vector<uint8_t> grey(columns * rows);
        for (auto& g : grey)
            g = static_cast<uint8_t>(rng() % 256);
        std::vector<uint8_t> bits(grey.size(), 9);
        ModuleGrid grid{grey.data(), bits.data(), columns, rows, 0, 0, 0};
        BinarizeModuleGridAdaptive(grid);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                ASSERT_EQ(bits[r * columns + c], AdaptiveBit(grey, columns, rows, r, c))
                    << columns << "x" << rows << " at " << r << "," << c;
    }
}

TEST(BinarizeModuleGridAdaptive, FlatGridIsDarkWhateverItsLevel)
{
    // A flat window has no spread, and 898 g > 900 g never holds: every module
    // is "dark", which reads as 1 when inverted.
    for (uint8_t level : {uint8_t{0}, uint8_t{1}, uint8_t{128}, uint8_t{255}}) {
        std::vector<uint8_t> grey(16, level), bits(16, 9);
        ModuleGrid grid{grey.data(), bits.data(), 4, 4, 1, 0, 0};
        BinarizeModuleGridAdaptive(grid);
        for (uint8_t b : bits)
            EXPECT_EQ(b, 1) << int{level};
    }
}

TEST(GridContrastScore, CombinesRowsZeroAndSevenTwoToOne)
{
    const int n = 8;
    std::vector<uint8_t> grey(n * n, 50);
    for (int c = 0; c < n; ++c) {
        grey[c] = c == 0 ? 50 : 200;         // row 0: (200 - 50) x 100 / 200 = 75
        grey[7 * n + c] = c == 3 ? 0 : 100;  // row 7: 100
    }
    EXPECT_EQ(GridContrastScore(grey.data(), n), (75 + 2 * 100) / 3);
    for (int c = 0; c < n; ++c)
        grey[7 * n + c] = 0;  // a black row makes the whole score 0
    EXPECT_EQ(GridContrastScore(grey.data(), n), 0);
    EXPECT_EQ(GridContrastScore(grey.data(), 7), 0);  // no row 7
}

TEST(RotateSquareGrid, QuarterTurnsAndAngleNormalisation)
{
    const std::vector<uint8_t> original = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        int degrees;
        std::vector<uint8_t> expected;
    } cases[] = {
        {90, {7, 4, 1, 8, 5, 2, 9, 6, 3}},
        {450, {7, 4, 1, 8, 5, 2, 9, 6, 3}},
        {-270, {7, 4, 1, 8, 5, 2, 9, 6, 3}},
        {180, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {270, {3, 6, 9, 2, 5, 8, 1, 4, 7}},
        {45, original},
        {0, original},
        {359, {3, 6, 9, 2, 5, 8, 1, 4, 7}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> grid = original, scratch(9);
        RotateSquareGrid(grid.data(), scratch.data(), 3, c.degrees);
        EXPECT_EQ(grid, c.expected) << c.degrees;
    }
}

}  // namespace
