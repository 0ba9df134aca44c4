// The edge search of the Data Matrix localisation: a guessed side of a
// symbol, shifted and turned off the symbol's border, is moved back onto it.
#include <gtest/gtest.h>

#include <cmath>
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
