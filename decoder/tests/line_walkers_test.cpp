#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "image.h"
#include "linear/scan_line_reader.h"
#include "primitives.h"

using namespace barvex;

namespace {

// A 10 x 6 image whose pixel (x, y) holds 10 y + x, so every sample names its point.
class LineWalkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels_[y * kW + x] = static_cast<uint8_t>(10 * y + x);
        image_ = WorkingImage{pixels_, kW, kH};
        SelectImageSampler(pixels_, kW, kH);
    }
    void TearDown() override { SelectImageSampler(nullptr, 0, 0); }
    static constexpr int kW = 10, kH = 6;
    uint8_t pixels_[kW * kH];
    WorkingImage image_;
};

TEST_F(LineWalkerTest, SampleLineIncludesBothEndsAndHoldsValuesOutside)
{
    uint8_t out[32];
    ASSERT_EQ(SampleLine(image_, {2, 1}, {6, 1}, out, 32), 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{12, 13, 14, 15, 16}));
    // Diagonal, then the limit.
    ASSERT_EQ(SampleLine(image_, {0, 0}, {3, 3}, out, 32), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 11, 22, 33}));
    EXPECT_EQ(SampleLine(image_, {0, 0}, {9, 0}, out, 3), 3);
    // Outside: 128 for the first point, then the previous sample.
    ASSERT_EQ(SampleLine(image_, {-1, 2}, {1, 2}, out, 32), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{128, 20, 21}));
    ASSERT_EQ(SampleLine(image_, {8, 2}, {11, 2}, out, 32), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{28, 29, 29, 29}));
    // A span below two pixels gives nothing.
    EXPECT_EQ(SampleLine(image_, {4, 4}, {5, 5}, out, 32), 0);
}

TEST_F(LineWalkerTest, AscendingWalkStartsAtTheSmallerEndOfTheLongerAxis)
{
    uint8_t out[kW];
    ASSERT_EQ(SampleLineAscending(image_, {5, 3}, {2, 3}, out), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{32, 33, 34, 35}));
    ASSERT_EQ(SampleLineAscending(image_, {1, 5}, {1, 2}, out), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{21, 31, 41, 51}));
    // Never more samples than the image is wide.
    EXPECT_EQ(SampleLineAscending(image_, {-20, 0}, {20, 0}, out), kW);
}

TEST_F(LineWalkerTest, PolarityWalkSkipsBothEndsAndInverts)
{
    uint8_t out[32];
    ASSERT_EQ(SampleLineWithPolarity(image_, {2, 1}, {6, 1}, out, 32, 0), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{13, 14, 15}));
    ASSERT_EQ(SampleLineWithPolarity(image_, {2, 1}, {6, 1}, out, 32, 1), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{242, 241, 240}));
    ASSERT_EQ(SampleLineWithPolarity(image_, {8, 0}, {12, 0}, out, 32, 0), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{9, 255, 255}));
    ASSERT_EQ(SampleLineWithPolarity(image_, {8, 0}, {12, 0}, out, 32, 1), 3);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(SampleLineWithPolarity(image_, {2, 1}, {6, 1}, out, 2, 0), 2);
}

TEST_F(LineWalkerTest, CoordinateWalkStoresEveryPointAndStopsAt512)
{
    uint8_t out[600];
    int32_t xs[600], ys[600];
    ASSERT_EQ(SampleLineWithCoords(image_, {0, 0}, {4, 2}, out, xs, ys), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(out[k], 10 * ys[k] + xs[k]) << k;
    EXPECT_EQ(xs[0], 1);
    EXPECT_EQ(xs[2], 3);
    ASSERT_EQ(SampleLineWithCoords(image_, {0, 0}, {1000, 0}, out, xs, ys), 512);
    EXPECT_EQ(out[511], 255);
    EXPECT_EQ(xs[511], 512);
}

TEST_F(LineWalkerTest, TracedPointsStepOneAlongTheLongerAxisUpTo221)
{
    Point points[kTraceLinePointsMax];
    ASSERT_EQ(TraceLinePoints({0, 0}, {-4, 2}, points), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(points[k].x, -k);
        EXPECT_LE(std::abs(points[k].y - k / 2.0), 0.5) << k;
    }
    EXPECT_EQ(points[4].y, 2);
    EXPECT_EQ(TraceLinePoints({0, 0}, {1, 1}, points), 0);
    EXPECT_EQ(TraceLinePoints({0, 0}, {0, 500}, points), 221);
    EXPECT_EQ(points[220].y, 220);
}

TEST_F(LineWalkerTest, PixelLineStartsAtTheStartPixelAndNeedsBothEndsInside)
{
    uint8_t out[32];
    ASSERT_EQ(SamplePixelLine(1, 4, 5, 4, out, 32), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{41, 42, 43, 44}));
    EXPECT_EQ(SamplePixelLine(1, 4, 5, 4, out, 2), 2);
    EXPECT_EQ(SamplePixelLine(1, 4, 5, 4, out, 1), 0);
    EXPECT_EQ(SamplePixelLine(1, 4, 2, 4, out, 32), 0);  // a count of one is nothing
    EXPECT_EQ(SamplePixelLine(1, 4, 10, 4, out, 32), 0);
    EXPECT_EQ(SamplePixelLine(-1, 4, 5, 4, out, 32), 0);
}

TEST_F(LineWalkerTest, SubpixelLineStepsOnePixelWithRoundedOffsets)
{
    uint8_t out[32];
    // From the centre-less point (16, 16) to (80, 16): m = 64, four samples at x16 = 16, 32, 48, 64.
    ASSERT_EQ(SampleSubpixelLine(16, 16, 80, 16, out, 32), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{11, 12, 13, 14}));
    // Leftwards the accumulators start at -m: the same points mirrored.
    ASSERT_EQ(SampleSubpixelLine(80, 16, 16, 16, out, 32), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{15, 14, 13, 12}));
    // Half-pixel steps are rounded: (32 -> 40) over m = 8 gives no sample (m >> 4 = 0).
    EXPECT_EQ(SampleSubpixelLine(32, 32, 40, 32, out, 32), 0);
    EXPECT_EQ(SampleSubpixelLine(16, 16, 80, 16, out, 2), 2);
    // Ends must lie inside 0 <= x16 < 16 width.
    EXPECT_EQ(SampleSubpixelLine(16, 16, 160, 16, out, 32), 0);
    EXPECT_EQ(SampleSubpixelLine(16, 16, 159, 16, out, 32), 8);
}

// Point i of a scan line lies at from + (to - from) * i / (count - 1), the
// quotient truncated, clamped into the image; the sampler steps there without
// a division per point, which must land on the same sixteenths both ways,
// up, down, outside the image and for one or two points.
TEST_F(LineWalkerTest, SubPixelLineSamplesTheTruncatedEvenPoints)
{
    // A checkerboard: one sixteenth of a pixel off moves a sample by about 16 levels.
    uint8_t checker[kW * kH];
    for (int i = 0; i < kW * kH; ++i)
        checker[i] = static_cast<uint8_t>((i % kW + i / kW) % 2 ? 255 : 0);
    SelectImageSampler(checker, kW, kH);
    CurrentImage() = WorkingImage{checker, kW, kH};
    struct Case {
        Point from, to;
        int count;
    };
    const Case cases[] = {
        {{8, 8}, {152, 88}, 145},    {{152, 88}, {8, 8}, 145},  {{3, 77}, {140, 5}, 1040}, {{140, 5}, {3, 77}, 7},
        {{-40, -9}, {200, 120}, 33}, {{100, 40}, {100, 40}, 5}, {{20, 30}, {77, 31}, 1},   {{20, 30}, {77, 31}, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got(static_cast<size_t>(c.count));
        SampleLineSubPixel(c.from, c.to, got.data(), c.count, 0);
        for (int i = 0; i < c.count; ++i) {
            const int64_t steps = c.count > 1 ? c.count - 1 : 1;
            const int32_t x = static_cast<int32_t>(c.from.x + (int64_t{c.to.x} - c.from.x) * i / steps);
            const int32_t y = static_cast<int32_t>(c.from.y + (int64_t{c.to.y} - c.from.y) * i / steps);
            // Clamped to the last sixteenth that the sampler reads inside.
            const int want = SamplePoint(std::clamp(x, 0, 16 * (kW - 1) - 1), std::clamp(y, 0, 16 * (kH - 1) - 1), 128);
            ASSERT_EQ(got[static_cast<size_t>(i)], want) << "line " << &c - cases << ", point " << i;
        }
    }
    CurrentImage() = WorkingImage{nullptr, 0, 0};
}

// Beyond every edge a line keeps that edge's light: a symbol cut by the
// picture's right or lower edge must not gain a grey bar there.
TEST_F(LineWalkerTest, SubPixelLineKeepsTheEdgesLightBeyondEachSide)
{
    uint8_t paper[kW * kH];
    std::fill(paper, paper + kW * kH, uint8_t{200});
    SelectImageSampler(paper, kW, kH);
    CurrentImage() = WorkingImage{paper, kW, kH};
    const Point lines[][2] = {
        {{-80, 40}, {300, 40}},  // out through the left and right sides
        {{60, -80}, {60, 200}},  // out through the top and bottom
        {{-40, -40}, {400, 300}},
    };
    for (const auto& l : lines) {
        std::vector<uint8_t> got(97);
        SampleLineSubPixel(l[0], l[1], got.data(), 97, 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), 200), 97) << "line " << &l - lines;
    }
    CurrentImage() = WorkingImage{nullptr, 0, 0};
}

}  // namespace
