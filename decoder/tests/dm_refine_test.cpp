// The edge search of the Data Matrix localisation: a guessed side of a
// symbol, shifted and turned off the symbol's border, is moved back onto it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "datamatrix/dm_locate.h"
#include "datamatrix/dm_state.h"
#include "image.h"

using namespace barvex;

namespace {

constexpr int kSide = 200;
constexpr int kModule = 5;
constexpr int kModules = 16;

// A checkerboard symbol of kModules modules a side, turned by `degrees`
// about its corner at (70, 140), on a light background. Coordinates in the
// symbol: u along its bottom side, v up from it (v < 0 lies below).
class RefineLegEdgeTest : public ::testing::Test {
protected:
    void paint(double degrees)
    {
        const double r = degrees * M_PI / 180;
        c_ = std::cos(r), s_ = std::sin(r);
        pixels_.assign(kSide * kSide, 230);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                double u, v;
                toSymbol(x, y, &u, &v);
                if (u < 0 || v < 0 || u >= kModules * kModule || v >= kModules * kModule)
                    continue;
                const int m = static_cast<int>(u / kModule) + static_cast<int>(v / kModule);
                pixels_[y * kSide + x] = m % 2 ? 220 : 30;
            }
        CurrentImage() = WorkingImage{pixels_.data(), kSide, kSide};
        ConnectDataMatrixReader();
        DmState().edgeFloor = 40;
    }
    void TearDown() override { CurrentImage() = WorkingImage{nullptr, 0, 0}; }

    // The image point of symbol point (u, v); y grows downward, v upward.
    Point toImage(double u, double v) const
    {
        return Point{static_cast<int32_t>(std::lround(70 + u * c_ - v * s_)),
                     static_cast<int32_t>(std::lround(140 - (u * s_ + v * c_)))};
    }
    void toSymbol(double x, double y, double* u, double* v) const
    {
        const double dx = x - 70, dy = 140 - y;
        *u = dx * c_ + dy * s_;
        *v = -dx * s_ + dy * c_;
    }
    double heightAbove(Point p) const
    {
        double u, v;
        toSymbol(p.x, p.y, &u, &v);
        return v;
    }

private:
    std::vector<uint8_t> pixels_;
    double c_ = 1, s_ = 0;
};

}  // namespace

// The bottom side (v = 0) is searched from a guess whose ends lie `nearOff`
// and `farOff` pixels below it; the search must bring both ends onto the
// last rows of modules, whatever the symbol's turn (slanted sides round
// neighbouring cross lines onto the same pixels).
TEST_F(RefineLegEdgeTest, GuessedSideMovesOntoTheBorder)
{
    struct Case {
        double degrees;
        double nearOff, farOff;
        int reach;
        bool guessed;
    };
    const Case cases[] = {
        {0, -3, -3, 0, false},   // shifted only
        {0, 2, -4, 0, false},    // turned within the span's sixteenth
        {30, -2, -2, 0, false},  // slanted
        {45, 3, -3, 0, false},   // diagonal and turned
        {17, 0, -12, 20, true},  // far end only guessed, well off
        {-25, -4, 6, 20, true},
    };
    for (const Case& c : cases) {
        paint(c.degrees);
        const double span = kModules * kModule - 1;
        Point a = toImage(0, -c.nearOff), b = toImage(span, -c.farOff);
        const Point inner = toImage(span / 2, span / 2);
        const int score = RefineLegEdge(&a, &b, inner, 8, c.reach, c.guessed);
        EXPECT_GT(score, 0) << c.degrees << " deg";
        // The strongest drop lies on the symbol's last module row, within a
        // pixel or two inside its border.
        for (const Point p : {a, b}) {
            const double v = heightAbove(p);
            EXPECT_GE(v, -1) << c.degrees << " deg, " << p.x << "," << p.y;
            EXPECT_LE(v, 3) << c.degrees << " deg, " << p.x << "," << p.y;
        }
    }
}

// Searches that cannot run leave the guess alone and score nothing.
TEST_F(RefineLegEdgeTest, NoSearchWithoutRoomOrDirection)
{
    paint(0);
    struct Case {
        Point a, b;
        int range;
    };
    const Case cases[] = {
        {{40, 150}, {119, 150}, 0},    // no range
        {{40, 150}, {40, 150}, 8},     // no direction
        {{0, 150}, {1000, 150}, 50},  // a span too long for the cross lines
    };
    for (const Case& c : cases) {
        Point a = c.a, b = c.b;
        EXPECT_EQ(RefineLegEdge(&a, &b, Point{80, 100}, c.range), 0);
        EXPECT_EQ(a.x, c.a.x);
        EXPECT_EQ(a.y, c.a.y);
        EXPECT_EQ(b.x, c.b.x);
        EXPECT_EQ(b.y, c.b.y);
    }
}

namespace {

// RisingEdgeNearMiddle sample by sample: runs rise without a flat step or a
// step into white; among those climbing more than 10 and at least three
// quarters of the strongest, the first nearest the middle; its centroid.
double PlainRisingEdge(const std::vector<uint8_t>& s)
{
    const int n = static_cast<int>(s.size());
    int strongest = 10, bestStart = -1, bestEnd = -1, nearest = n;
    std::vector<std::pair<int, int>> runs;
    for (int k = 0; k + 1 < n;) {
        int j = k;
        while (j + 1 < n && s[j + 1] > s[j] && s[j + 1] != 255)
            ++j;
        if (j > k && s[j] - s[k] > 10) {
            runs.emplace_back(k, j);
            strongest = std::max(strongest, s[j] - s[k]);
        }
        k = std::max(j, k + 1);
    }
    for (const auto& [start, end] : runs) {
        const int distance = std::abs(start + end - (n - 1));
        if (4 * (s[end] - s[start]) >= 3 * strongest && distance < nearest) {
            nearest = distance;
            bestStart = start;
            bestEnd = end;
        }
    }
    if (bestStart < 0)
        return -1;
    double sum = 0, moment = 0;
    for (int m = bestStart; m < bestEnd; ++m) {
        sum += s[m + 1] - s[m];
        moment += (s[m + 1] - s[m]) * (m - bestStart);
    }
    return bestStart + 0.5 + moment / sum;
}

double RisingEdge(std::vector<uint8_t> samples)
{
    const int n = static_cast<int>(samples.size());
    samples.resize(samples.size() + 16, 0);  // the sixteen-byte read past the end
    return RisingEdgeNearMiddle(samples.data(), n);
}

}  // namespace

// Hand-made cross lines: which run wins and where its centroid lies.
TEST(RisingEdgeNearMiddle, PicksTheStrongRunNearestTheMiddle)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> samples;
        double position;
    };
    const Case cases[] = {
        {"one even rise", {20, 20, 60, 100, 140, 140}, 2.5},
        {"weak rises only", {50, 55, 60, 58, 66, 60}, -1},
        {"a flat step ends a run", {20, 60, 60, 100, 100}, 2.5},
        {"the nearer of two equal rises", {20, 120, 30, 30, 30, 20, 120, 120}, 5.5},
        {"the first of two as near", {20, 120, 30, 30, 30, 20, 120}, 0.5},
        {"a strong rise beats a nearer weak one", {20, 220, 100, 120, 120, 120, 120}, 0.5},
        {"a rise into white does not count", {20, 20, 20, 255, 255, 20, 60, 60}, 5.5},
        {"rising to the last sample", {0, 0, 0, 10, 40, 90}, 2.5 + 130.0 / 90},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RisingEdge(c.samples), c.position) << c.what;
}

// Noisy profiles of every length up to past two 64-step blocks (runs that
// cross a block, profiles ending on a rise) give exactly the plain answer.
TEST(RisingEdgeNearMiddle, NoisyProfilesMatchTheSampleBySampleSearch)
{
    std::mt19937 random(7);
    for (int n = 2; n <= 140; ++n)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<uint8_t> samples(n);
            int level = static_cast<int>(random() % 256);
            for (uint8_t& s : samples) {
                // Mostly short climbs and drops, now and then white.
                level = std::clamp(level + static_cast<int>(random() % 41) - 16, 0, 255);
                s = random() % 17 == 0 ? 255 : static_cast<uint8_t>(level);
                if (level == 255)
                    level = static_cast<int>(random() % 200);
            }
            ASSERT_EQ(RisingEdge(samples), PlainRisingEdge(samples)) << "n " << n << " trial " << trial;
        }
}
