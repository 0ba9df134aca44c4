#include "image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace barvex;

namespace {

std::vector<uint8_t> RandomImage(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> image(static_cast<size_t>(width) * height);
    for (auto& p : image)
        p = static_cast<uint8_t>(rng() & 255);
    return image;
}

TEST(SmoothImage3Point, SingleWhitePixelSpreadsUpAndLeftAndKeepsTheLastRowAndColumn)
{
    const int w = 10, h = 10;
    std::vector<uint8_t> image(w * h, 0);
    image[5 * w + 5] = 255;
    image[9 * w + 3] = 200;  // last row
    image[4 * w + 9] = 100;  // last column
    SmoothImage3Point(image.data(), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int expected = 0;
            if ((x == 4 && y == 5) || (x == 5 && y == 5) || (x == 5 && y == 4))
                expected = 85;
            if (x == 3 && y == 9)
                expected = 200;
            if (x == 9 && y == 4)
                expected = 100;
            if (x == 8 && y == 4)
                expected = 33;  // the right neighbour read before it changes
            if (x == 3 && y == 8)
                expected = 66;  // the row below read before it changes
            EXPECT_EQ(image[y * w + x], expected) << x << "," << y;
        }
}

// The blocked (vectorised) filter gives the plain per-pixel rule's bytes,
// for widths around its block and chunk sizes.
TEST(SmoothImage3Point, EqualsThePixelByPixelRuleAtEveryWidth)
{
    for (int w : {2, 3, 31, 32, 33, 65, 2047, 2048, 2049, 2050, 4100}) {
        std::vector<uint8_t> image = RandomImage(w, 5, static_cast<unsigned>(w));
        std::vector<uint8_t> expected = image;
        for (int r = 0; r + 1 < 5; ++r)
            for (int x = 0; x + 1 < w; ++x)
                expected[r * w + x] = static_cast<uint8_t>(
                    (expected[r * w + x] + expected[r * w + x + 1] + expected[(r + 1) * w + x]) / 3);
        SmoothImage3Point(image.data(), w, 5);
        EXPECT_EQ(image, expected) << "width " << w;
    }
}

// A random image with 0 and 255 at every `every`th byte, where a rounding
// slip of either pass would show.
std::vector<uint8_t> ImageWithExtremes(int w, int h, unsigned seed, size_t every)
{
    std::vector<uint8_t> image = RandomImage(w, h, seed);
    for (size_t i = 0; i < image.size(); i += every)
        image[i] = i % 2 ? 255 : 0;
    return image;
}

std::vector<uint8_t> TwoSinglePasses(std::vector<uint8_t> image, int w, int h)
{
    SmoothImage3Point(image.data(), w, h);
    SmoothImage3Point(image.data(), w, h);
    return image;
}

// The fused filter gives two single passes' bytes: around its 16-pixel
// vector width, on the shortest images (the last row stays as it is) and on
// extreme values, where a rounding slip in either pass would show. Into a
// separate image it writes every byte (the kept last row and column too)
// and leaves its source alone.
TEST(SmoothImage3PointTwice, EqualsTwoSinglePasses)
{
    for (int w : {2, 3, 15, 16, 17, 18, 33, 640, 1921})
        for (int h : {2, 3, 7}) {
            std::vector<uint8_t> image = ImageWithExtremes(w, h, static_cast<unsigned>(w * 10 + h), 5);
            const std::vector<uint8_t> expected = TwoSinglePasses(image, w, h);
            const std::vector<uint8_t> source = image;
            std::vector<uint8_t> out(image.size(), 0x5A);
            SmoothImage3PointTwiceInto(source.data(), out.data(), w, h);
            EXPECT_EQ(out, expected) << w << "x" << h << " into";
            SmoothImage3PointTwice(image.data(), w, h);
            EXPECT_EQ(image, expected) << w << "x" << h;
        }
    const std::vector<uint8_t> column = {10, 200, 30, 40};
    std::vector<uint8_t> inPlace = column, out(4, 0x5A);
    SmoothImage3PointTwice(inPlace.data(), 1, 4);
    SmoothImage3PointTwiceInto(column.data(), out.data(), 1, 4);
    EXPECT_EQ(inPlace, column);
    EXPECT_EQ(out, column);
}

// Every size from 1 x 1 to 40 x 40 (odd widths, widths just under, at and
// over the 16-pixel block, a single row or column), through the front end's
// entry and through each instruction set's sweep this machine can run:
// each gives the two single passes' bytes.
TEST(SmoothImage3PointTwice, EverySweepEqualsTwoSinglePassesAtSmallSizes)
{
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; ++h) {
            const std::vector<uint8_t> image = ImageWithExtremes(w, h, static_cast<unsigned>(w * 100 + h), 3);
            const std::vector<uint8_t> expected = TwoSinglePasses(image, w, h);
            std::vector<uint8_t> out(image.size(), 0x5A);
            SmoothImage3PointTwiceInto(image.data(), out.data(), w, h);
            ASSERT_EQ(out, expected) << w << "x" << h;
            if (w < 2 || h < 2)
                continue;
            // The sweeps write every row but the last, which the entry copies.
            const std::vector<uint8_t> expectedRows(expected.begin(), expected.end() - w);
            std::vector<uint16_t> rows(2 * static_cast<size_t>(w));
            std::vector<uint8_t> swept(image.size(), 0x5A);
            SmoothTwiceRowsBaseline(image.data(), swept.data(), w, h, rows.data());
            ASSERT_EQ(std::vector<uint8_t>(swept.begin(), swept.end() - w), expectedRows)
                << w << "x" << h << " baseline";
            if (!CpuHasAvx2())
                continue;
            std::fill(swept.begin(), swept.end(), 0x5A);
            ASSERT_TRUE(SmoothTwiceRowsAvx2(image.data(), swept.data(), w, h, rows.data()));
            ASSERT_EQ(std::vector<uint8_t>(swept.begin(), swept.end() - w), expectedRows) << w << "x" << h << " AVX2";
        }
}

TEST(SmoothImage3Point, NarrowImagesStayUnchanged)
{
    std::vector<uint8_t> column = {10, 200, 30, 40};
    SmoothImage3Point(column.data(), 1, 4);
    EXPECT_EQ(column, (std::vector<uint8_t>{10, 200, 30, 40}));
}

TEST(SmoothImage5x5, WhiteImageKeepsAWhiteCentreInATwoPixelBlackFrame)
{
    const int w = 40, h = 10;  // wider than a block of the row loops: the sums reach their largest there too
    const std::vector<uint8_t> image(w * h, 255);
    std::vector<uint8_t> out(w * h, 77);  // every pixel written, the frame too
    SmoothImage5x5Into(image.data(), out.data(), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool centre = x >= 2 && x <= w - 3 && y >= 2 && y <= h - 3;
            EXPECT_EQ(out[y * w + x], centre ? 255 : 0) << x << "," << y;
        }
}

TEST(SmoothImage5x5, MatchesTheTruncatedMeanOfEveryFullWindow)
{
    // Narrower than a block of the row loops, and wide enough for blocks and a tail.
    for (const auto& [w, h] : {std::pair{23, 17}, std::pair{75, 9}}) {
        const std::vector<uint8_t> original = RandomImage(w, h, 7);
        std::vector<uint8_t> image(w * h);
        SmoothImage5x5Into(original.data(), image.data(), w, h);
        for (int y = 2; y <= h - 3; ++y)
            for (int x = 2; x <= w - 3; ++x) {
                int sum = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        sum += original[(y + dy) * w + x + dx];
                ASSERT_EQ(image[y * w + x], sum / 25) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(SmoothImage5x5, ImagesBelowFivePixelsBecomeBlack)
{
    const std::vector<uint8_t> white(4 * 9, 255);
    std::vector<uint8_t> image(4 * 9, 255);
    SmoothImage5x5Into(white.data(), image.data(), 4, 9);
    for (uint8_t p : image)
        EXPECT_EQ(p, 0);
}

class SamplerTest : public ::testing::Test {
protected:
    void TearDown() override { SelectImageSampler(nullptr, 0, 0); }
};

TEST_F(SamplerTest, CameraSizesGetTheirFixedVariants)
{
    std::vector<uint8_t> image(752 * 480);
    const struct {
        int w, h, variant;
    } cases[] = {{640, 480, 1}, {752, 480, 2}, {641, 480, 0}, {480, 640, 0}, {-4, 3, 0}};
    for (const auto& c : cases) {
        SelectImageSampler(image.data(), c.w, c.h);
        EXPECT_EQ(CurrentSampler().variant, c.variant) << c.w << "x" << c.h;
    }
    EXPECT_EQ(CurrentSampler().width, 0);  // a negative size is stored as 0
}

TEST_F(SamplerTest, PointsOnTheBoundaryOfThe640By480Variant)
{
    std::vector<uint8_t> image = RandomImage(640, 480, 3);
    SelectImageSampler(image.data(), 640, 480);
    const auto at = [&](int x, int y) { return int{image[y * 640 + x]}; };
    EXPECT_EQ(SamplePoint(0, 0, 128), at(0, 0));
    EXPECT_EQ(SamplePoint(10224, 0, 128), 128);
    EXPECT_EQ(SamplePoint(0, 7664, 7), 7);
    EXPECT_EQ(SamplePoint(-1, 0, 128), 128);
    // fx = fy = 15: weights 1, 15, 15 and 225.
    EXPECT_EQ(SamplePoint(10223, 7663, 128),
              (1 * at(638, 478) + 15 * at(639, 478) + 15 * at(638, 479) + 225 * at(639, 479)) >> 8);
    EXPECT_EQ(SamplePoint(8, 0, 128), (at(0, 0) + at(1, 0)) / 2);
}

TEST_F(SamplerTest, LastInsidePointsOfBothFixedVariants)
{
    const struct {
        int width;
        int32_t lastX16;
    } cases[] = {{640, 10223}, {752, 12015}};
    for (const auto& c : cases) {
        std::vector<uint8_t> image(c.width * 480, 200);
        SelectImageSampler(image.data(), c.width, 480);
        EXPECT_EQ(SamplePoint(c.lastX16, 7663, 7), 200) << c.width;
        EXPECT_EQ(SamplePoint(c.lastX16 + 1, 7663, 7), 7) << c.width;
        EXPECT_EQ(SamplePoint(c.lastX16, 7664, 7), 7) << c.width;
    }
}

TEST_F(SamplerTest, FixedVariantsEqualTheGeneralSamplerOnTheSameColumns)
{
    for (int width : {640, 752}) {
        std::vector<uint8_t> fixed = RandomImage(width, 480, 11);
        std::vector<uint8_t> wider((width + 1) * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < width; ++x)
                wider[y * (width + 1) + x] = fixed[y * width + x];
        std::mt19937 rng(5);
        for (int i = 0; i < 2000; ++i) {
            const int32_t x16 = static_cast<int32_t>(rng() % (16 * (width - 1)));
            const int32_t y16 = static_cast<int32_t>(rng() % (16 * 479));
            SelectImageSampler(fixed.data(), width, 480);
            const int a = SamplePoint(x16, y16, 128);
            uint8_t listA, meanA;
            SamplePointList(&x16, &y16, 1, 128, &listA);
            SampleMeanList(&x16, &y16, 1, 128, &meanA);
            SelectImageSampler(wider.data(), width + 1, 480);
            ASSERT_EQ(a, SamplePoint(x16, y16, 128)) << x16 << "," << y16;
            uint8_t listB, meanB;
            SamplePointList(&x16, &y16, 1, 128, &listB);
            SampleMeanList(&x16, &y16, 1, 128, &meanB);
            ASSERT_EQ(listA, listB);
            ASSERT_EQ(meanA, meanB);
        }
    }
}

TEST_F(SamplerTest, ListsUseTheDefaultOutsideAndTheMeanIgnoresFractions)
{
    const std::vector<uint8_t> image = {0, 100, 200, 40, 80, 120, 255, 255, 255};
    SelectImageSampler(image.data(), 3, 3);
    const int32_t xs[] = {0, 15, 16, 32, -1, 24};
    const int32_t ys[] = {0, 15, 16, 0, 0, 8};
    uint8_t bilinear[6], mean[6];
    SamplePointList(xs, ys, 6, 9, bilinear);
    SampleMeanList(xs, ys, 6, 9, mean);
    const uint8_t expectedBilinear[6] = {0, (1 * 0 + 15 * 100 + 15 * 40 + 225 * 80) >> 8,   80, 9,
                                         9, (64 * 100 + 64 * 200 + 64 * 80 + 64 * 120) >> 8};
    const uint8_t expectedMean[6] = {55, 55, 177, 9, 9, 125};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bilinear[i], expectedBilinear[i]) << i;
        EXPECT_EQ(mean[i], expectedMean[i]) << i;
    }
    const int32_t pairs[] = {16, 16, 48, 0};
    uint8_t modules[2];
    SamplePointsToModules(pairs, 2, modules);
    EXPECT_EQ(modules[0], 80);
    EXPECT_EQ(modules[1], 128);
}

TEST_F(SamplerTest, LongListsEqualTheirPointsOneByOne)
{
    // Lists are sampled four points at a time where all four lie inside:
    // every variant, points on and just past each edge among inside ones,
    // a length that leaves a tail, and a white image for the largest sums.
    const struct {
        int width, height;
        bool white;
    } cases[] = {{640, 480, false}, {752, 480, false}, {97, 61, false}, {97, 61, true}};
    for (const auto& c : cases) {
        std::vector<uint8_t> image = RandomImage(c.width, c.height, 17);
        if (c.white)
            std::fill(image.begin(), image.end(), 255);
        SelectImageSampler(image.data(), c.width, c.height);
        const int32_t limitX = 16 * (c.width - 1), limitY = 16 * (c.height - 1);
        const int32_t edgesX[] = {0, -1, limitX - 1, limitX}, edgesY[] = {0, -1, limitY - 1, limitY};
        std::mt19937 rng(23);
        const int n = 1003;
        std::vector<int32_t> xs(n), ys(n);
        for (int i = 0; i < n; ++i) {
            const bool onEdge = rng() % 16 == 0;
            xs[i] = onEdge ? edgesX[rng() % 4] : static_cast<int32_t>(rng() % limitX);
            ys[i] = onEdge ? edgesY[rng() % 4] : static_cast<int32_t>(rng() % limitY);
        }
        std::vector<uint8_t> list(n);
        SamplePointList(xs.data(), ys.data(), n, 9, list.data());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(list[i], SamplePoint(xs[i], ys[i], 9))
                << c.width << "x" << c.height << " at " << xs[i] << "," << ys[i];
    }
}

TEST_F(SamplerTest, TinyImagesHaveNoInsidePoints)
{
    const uint8_t pixel = 200;
    SelectImageSampler(&pixel, 1, 1);
    EXPECT_EQ(SamplePoint(0, 0, 128), 128);
    SelectImageSampler(nullptr, 10, 10);
    EXPECT_EQ(SamplePoint(16, 16, 77), 77);
}

}  // namespace
