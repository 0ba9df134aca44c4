// The edge energy the Data Matrix localisation scores candidate border lines
// by: monotone runs along a Bresenham line, equal samples continuing a run,
// the steps of at least the threshold summed; outside the image counts as 128.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "datamatrix/dm_locate.h"
#include "image.h"

using namespace barvex;

namespace {

constexpr int kWidth = 40, kHeight = 30;

class EdgeEnergy : public ::testing::Test {
protected:
    void paint(const std::function<uint8_t(int x, int y)>& value, int width = kWidth, int height = kHeight)
    {
        pixels_.assign(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels_[static_cast<size_t>(y) * width + x] = value(x, y);
        CurrentImage() = WorkingImage{pixels_.data(), width, height};
    }
    void TearDown() override { CurrentImage() = WorkingImage{nullptr, 0, 0}; }

private:
    std::vector<uint8_t> pixels_;
};

// Every pixel different from its eight neighbours, so a point one off along
// or across a line shows.
uint8_t Distinct(int x, int y)
{
    return static_cast<uint8_t>((x * 7 + y * 53) % 251);
}

// The Bresenham samples of x0, y0 -> x1, y1 one point at a time, 128 outside
// the width x height image (of `value`); at most kSampleLineLimit, none under
// two pixels.
std::vector<uint8_t> PlainWalk(int x0, int y0, int x1, int y1, int width, int height,
                               uint8_t (*value)(int x, int y) = Distinct)
{
    const int dx = x1 - x0, dy = y1 - y0, major = std::max(std::abs(dx), std::abs(dy));
    const int minor = std::min(std::abs(dx), std::abs(dy));
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    std::vector<uint8_t> samples;
    for (int k = 0, x = x0, y = y0, error = major / 2; major >= 2 && k <= major && k < kSampleLineLimit; ++k) {
        const bool inside = x >= 0 && y >= 0 && x < width && y < height;
        samples.push_back(inside ? value(x, y) : 128);
        (xMajor ? x : y) += (xMajor ? dx : dy) < 0 ? -1 : 1;
        if ((error -= minor) < 0) {
            error += major;
            (xMajor ? y : x) += (xMajor ? dy : dx) < 0 ? -1 : 1;
        }
    }
    return samples;
}

std::vector<uint8_t> Sampled(int x0, int y0, int x1, int y1)
{
    static uint8_t samples[kSampleLineLimit];
    return std::vector<uint8_t>(samples, samples + SampleLineLimited(x0, y0, x1, y1, samples));
}

// A profile along x, padded with its last value.
uint8_t Profile(const std::vector<uint8_t>& p, int x)
{
    return p[std::min<size_t>(static_cast<size_t>(x), p.size() - 1)];
}

}  // namespace

TEST_F(EdgeEnergy, RunsAlongARowAreSummedFromTheThresholdOn)
{
    struct Case {
        std::vector<uint8_t> profile;  // x = 0, 1, ...; the line runs from x = 0 to x = last
        int last, t, energy;
    };
    const Case cases[] = {
        // rise 180, fall 150, then 50 50 60 200: the plateau continues one rise of 150
        {{20, 20, 200, 200, 50, 50, 60, 200, 200}, 8, 100, 480},
        {{20, 20, 200, 200, 50, 50, 60, 200, 200}, 8, 160, 180},
        {{20, 20, 200, 200, 50, 50, 60, 200, 200}, 8, 181, 0},
        // runs that reach the line's end at the extreme values
        {{0, 0, 255}, 2, 9, 255},
        {{255, 255, 0}, 2, 9, 255},
        {{0, 255, 0}, 2, 9, 510},
        {{255, 0, 255, 0}, 3, 9, 765},
        {{255, 250, 200}, 2, 9, 55},
        {{0, 10, 50}, 2, 9, 50},
        {{200, 40, 60, 60}, 3, 9, 180},
        {{90, 90, 90}, 2, 1, 0},
        // a small reversal ends a run even when it stays below the threshold
        {{0, 100, 95, 200}, 3, 50, 205},
    };
    for (const Case& c : cases) {
        paint([&](int x, int) { return Profile(c.profile, x); });
        EXPECT_EQ(LineEdgeEnergy(Point{0, 7}, Point{c.last, 7}, c.t), c.energy) << "last " << c.last << " t " << c.t;
        EXPECT_EQ(LineEdgeEnergy(Point{c.last, 7}, Point{0, 7}, c.t), c.energy) << "backwards, t " << c.t;
    }
}

namespace {

// The energy of a profile run by run, as the definition reads.
int ReferenceEnergy(const std::vector<uint8_t>& s, int t)
{
    int energy = 0;
    size_t from = 0, i = 0;
    while (i + 1 < s.size() && s[i + 1] == s[i])
        ++i;
    while (i + 1 < s.size()) {
        const bool rising = s[i + 1] > s[i];
        ++i;
        while (i + 1 < s.size() && (rising ? s[i + 1] >= s[i] : s[i + 1] <= s[i]))
            ++i;
        const int step = std::abs(s[i] - s[from]);
        energy += step >= t ? step : 0;
        from = i;
    }
    return energy;
}

}  // namespace

TEST_F(EdgeEnergy, LongRowsMatchTheRunByRunSum)
{
    // Rows longer than a few runs: plateaus, reversals and extreme values
    // fall anywhere along them, also where a run spans many samples.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> row(kWidth);
        const int spread = 1 + round % 9 * 30;
        int value = static_cast<int>(random() % 256);
        for (uint8_t& v : row) {
            if (random() % 3 != 0)
                value = std::clamp(value + static_cast<int>(random() % (2 * spread + 1)) - spread, 0, 255);
            v = static_cast<uint8_t>(value);
        }
        paint([&](int x, int) { return row[x]; });
        for (const int last : {kWidth - 1, 16, 17, 31}) {
            const std::vector<uint8_t> part(row.begin(), row.begin() + last + 1);
            for (const int t : {1, 9, 40, 120})
                ASSERT_EQ(LineEdgeEnergy(Point{0, 3}, Point{last, 3}, t), ReferenceEnergy(part, t))
                    << "round " << round << " last " << last << " t " << t;
        }
    }
}

TEST_F(EdgeEnergy, LinesInsideTheImageSampleTheirBresenhamPixels)
{
    paint(Distinct);
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        const int x0 = static_cast<int>(random() % kWidth), y0 = static_cast<int>(random() % kHeight);
        const int x1 = static_cast<int>(random() % kWidth), y1 = static_cast<int>(random() % kHeight);
        ASSERT_EQ(Sampled(x0, y0, x1, y1), PlainWalk(x0, y0, x1, y1, kWidth, kHeight))
            << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

TEST_F(EdgeEnergy, LinesOfEveryOctantAndLengthSampleTheirBresenhamPixels)
{
    // Each length up to past the sample limit, with slopes from just off an
    // axis to the diagonal, in all eight octants, ending (and, walked back,
    // starting) in a corner of the image or one pixel beyond it. Each line is
    // sampled in images of two widths in turn, so a walk kept from one image
    // is not used in the other.
    std::vector<uint8_t> images[2];
    const int sides[2] = {kSampleLineLimit + 100, kSampleLineLimit + 101};
    for (int i = 0; i < 2; ++i) {
        images[i].resize(static_cast<size_t>(sides[i]) * sides[i]);
        for (int y = 0; y < sides[i]; ++y)
            for (int x = 0; x < sides[i]; ++x)
                images[i][static_cast<size_t>(y) * sides[i] + x] = Distinct(x, y);
    }
    std::mt19937 random(5);
    for (int major = 2; major <= kSampleLineLimit + 50; major += major < 80 ? 1 : 1 + static_cast<int>(random() % 40)) {
        const int minors[] = {1, major / 4, major / 4 + 1, static_cast<int>(random() % (major + 1)), major - 1, major};
        for (const int minor : minors)
            for (int octant = 0; octant < 16; ++octant) {
                const int dx = (octant & 4 ? minor : major) * (octant & 1 ? -1 : 1);
                const int dy = (octant & 4 ? major : minor) * (octant & 2 ? -1 : 1);
                const int beyond = octant >> 3;
                for (int i = 0; i < 2; ++i) {
                    const int side = sides[i];
                    CurrentImage() = WorkingImage{images[i].data(), side, side};
                    const int x1 = dx < 0 ? -beyond : side - 1 + beyond, y1 = dy < 0 ? 0 : side - 1;
                    const int x0 = x1 - dx, y0 = y1 - dy;
                    ASSERT_EQ(Sampled(x0, y0, x1, y1), PlainWalk(x0, y0, x1, y1, side, side))
                        << x0 << "," << y0 << " -> " << x1 << "," << y1 << " in " << side;
                    ASSERT_EQ(Sampled(x1, y1, x0, y0), PlainWalk(x1, y1, x0, y0, side, side))
                        << x1 << "," << y1 << " -> " << x0 << "," << y0 << " in " << side;
                }
            }
    }
}

TEST_F(EdgeEnergy, ProfilesLongerThanSixtyFourStepsMatchTheRunByRunSum)
{
    // Plateaus as long as a line, turns and flat runs on either side of
    // every 64th step, up to past the sample limit.
    std::mt19937 random(3);
    const int width = kSampleLineLimit + 10;
    for (int round = 0; round < 60; ++round) {
        std::vector<uint8_t> row(width);
        int value = static_cast<int>(random() % 256);
        for (int x = 0; x < width;) {
            const int plateau = random() % 4 == 0 ? static_cast<int>(random() % 150) : static_cast<int>(random() % 3);
            for (int k = 0; k <= plateau && x < width; ++k)
                row[x++] = static_cast<uint8_t>(value);
            value = std::clamp(value + static_cast<int>(random() % 121) - 60, 0, 255);
        }
        paint([&](int x, int) { return row[x]; }, width, 2);
        for (const int last : {63, 64, 65, 127, 128, 129, 200 + round, width - 1}) {
            const std::vector<uint8_t> part(row.begin(), row.begin() + std::min(last + 1, kSampleLineLimit));
            for (const int t : {1, 9, 60})
                ASSERT_EQ(LineEdgeEnergy(Point{0, 1}, Point{last, 1}, t), ReferenceEnergy(part, t))
                    << "round " << round << " last " << last << " t " << t;
        }
    }
}

TEST_F(EdgeEnergy, EveryDirectionWalksThePixelsOfItsLine)
{
    // Dark above row 12, light from there on: a line that crosses the row
    // once sees one step, whatever its slope and direction.
    paint([](int, int y) { return static_cast<uint8_t>(y < 12 ? 30 : 220); });
    struct Case {
        Point p, q;
        int energy;
    };
    const Case cases[] = {
        {{5, 2}, {5, 25}, 190},                             // a column
        {{0, 8}, {39, 15}, 190},                            // shallow: long stretches per row
        {{39, 15}, {0, 8}, 190},  {{3, 1}, {30, 28}, 190},  // diagonal
        {{20, 0}, {26, 29}, 190},                           // steep
        {{0, 0}, {39, 11}, 0},                              // ends on the last dark row
        {{0, 0}, {1, 29}, 190},                             // one column over along the whole height
        {{4, 4}, {5, 5}, 0},                                // under two pixels: no line
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineEdgeEnergy(c.p, c.q, 40), c.energy) << c.p.x << "," << c.p.y << " -> " << c.q.x << "," << c.q.y;
}

TEST_F(EdgeEnergy, PointsOutsideTheImageCountAsMidGrey)
{
    paint([](int, int) { return uint8_t{0}; });
    EXPECT_EQ(LineEdgeEnergy(Point{-6, 5}, Point{10, 5}, 100), 128);
    EXPECT_EQ(LineEdgeEnergy(Point{10, 5}, Point{-6, 5}, 100), 128);
    EXPECT_EQ(LineEdgeEnergy(Point{10, 5}, Point{10, 40}, 100), 128);
    EXPECT_EQ(LineEdgeEnergy(Point{10, 5}, Point{10, 40}, 129), 0);
}

TEST_F(EdgeEnergy, NoisyProfilesOfEveryLengthMatchTheRunByRunSum)
{
    // Stretches that turn every step or two beside calm ones, so a 64-step
    // block may turn often, seldom or both; the lengths end on either side of
    // every 8th, 16th and 64th step.
    std::mt19937 random(17);
    const int width = 300;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> row(width);
        int value = static_cast<int>(random() % 256);
        for (int x = 0; x < width;) {
            const bool noisy = random() % 2 == 0;
            for (int stretch = 1 + static_cast<int>(random() % 90); stretch > 0 && x < width; --stretch) {
                const int swing = noisy ? static_cast<int>(random() % 61) - 30 : (random() % 8 == 0 ? 40 : 0);
                value = std::clamp(value + swing, 0, 255);
                row[x++] = static_cast<uint8_t>(value);
            }
        }
        paint([&](int x, int) { return row[x]; }, width, 2);
        for (int last = 2; last < width; ++last) {
            if (last > 140 && last % 64 > 1 && last % 64 < 63)
                continue;
            const std::vector<uint8_t> part(row.begin(), row.begin() + last + 1);
            for (const int t : {0, 1, 12, 30, 255}) {
                const int want = ReferenceEnergy(part, t);
                ASSERT_EQ(LineEdgeEnergy(Point{0, 1}, Point{last, 1}, t), want)
                    << "round " << round << " last " << last << " t " << t;
            }
        }
    }
}

namespace {

// Pixels without a pattern, so one sample taken from a wrong pixel or put in
// a wrong place changes a profile's runs.
uint8_t Scrambled(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    return static_cast<uint8_t>(h >> 24);
}

}  // namespace

TEST_F(EdgeEnergy, LinesNearAnAxisWalkTheirBresenhamPixelsUpToTheBorder)
{
    // Near an axis a line keeps to one row (or column) for a stretch of
    // points: stretches of three pixels to past sixteen, first and last
    // stretches cut short, all eight directions, and lines that end on,
    // beside or a few pixels off each border of the image.
    const int width = 160, height = 120;
    paint(Scrambled, width, height);
    const auto check = [](int x0, int y0, int imageWidth, int imageHeight, int dx, int dy) {
        const int x1 = x0 + dx, y1 = y0 + dy;
        const int want = ReferenceEnergy(PlainWalk(x0, y0, x1, y1, imageWidth, imageHeight, Scrambled), 1);
        ASSERT_EQ(LineEdgeEnergy(Point{x0, y0}, Point{x1, y1}, 1), want) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    };
    for (const int major : {4, 9, 16, 17, 33, 64, 65, 100})
        for (const int stretch : {3, 4, 5, 7, 15, 16, 17, 40})
            for (int direction = 0; direction < 8; ++direction) {
                const int minor = std::max(1, major / stretch);
                const int along = direction & 1 ? -major : major, across = direction & 2 ? -minor : minor;
                const int dx = direction & 4 ? across : along, dy = direction & 4 ? along : across;
                const int lowX = std::max(0, -dx), highX = width - 1 - std::max(0, dx);
                const int lowY = std::max(0, -dy), highY = height - 1 - std::max(0, dy);
                for (const int off : {0, 3, 4, 5, 14, 15, 16, 30}) {
                    check(lowX + off, (lowY + highY) / 2, width, height, dx, dy);
                    check(highX - off, (lowY + highY) / 2, width, height, dx, dy);
                    check((lowX + highX) / 2, lowY + off, width, height, dx, dy);
                    check((lowX + highX) / 2, highY - off, width, height, dx, dy);
                }
            }
    // Lines longer than the sample limit, along and across: cut at the limit.
    const int longSide = kSampleLineLimit + 60;
    paint(Scrambled, longSide, 40);
    for (const int major : {kSampleLineLimit - 1, kSampleLineLimit, kSampleLineLimit + 50})
        for (const int minor : {1, 3})
            check(2, 20, longSide, 40, major, minor);
    paint(Scrambled, 40, longSide);
    for (const int major : {kSampleLineLimit - 1, kSampleLineLimit, kSampleLineLimit + 50})
        for (const int minor : {1, 3})
            check(20, 2, 40, longSide, minor, major);
}
