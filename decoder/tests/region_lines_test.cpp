// Where a region's scan lines run: along its top edge by default, square to
// its sides when its top and bottom edges disagree.
#include <gtest/gtest.h>

#include <cmath>

#include "linear/region_lines.h"

using namespace barvex;

namespace {

// p0 top-left, p1 top-right, p2 bottom-left, p3 bottom-right.
SymbolQuad Quad(Point p0, Point p1, Point p2, Point p3)
{
    SymbolQuad q{};
    q.p[0] = p0;
    q.p[1] = p1;
    q.p[2] = p2;
    q.p[3] = p3;
    return q;
}

double Degrees(Point a, Point b)
{
    return std::atan2(double(b.y) - a.y, double(b.x) - a.x) * 180 / M_PI;
}

}  // namespace

TEST(RegionLines, OnlyEdgesFarApartDisagree)
{
    struct Case {
        const char* what;
        SymbolQuad quad;
        bool disagree;
    };
    const Case cases[] = {
        {"upright rectangle", Quad({0, 0}, {300, 0}, {0, 100}, {300, 100}), false},
        {"turned parallelogram", Quad({0, 0}, {300, 50}, {-20, 100}, {280, 150}), false},
        {"seen at a slant, edges 4 degrees apart", Quad({0, 0}, {300, 10}, {0, 100}, {300, 89}), false},
        {"top edge torn down 7 degrees", Quad({0, 0}, {300, 37}, {0, 140}, {300, 143}), true},
        {"edges 9 degrees apart the other way", Quad({0, 40}, {300, 0}, {0, 140}, {300, 147}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgesDisagree(c.quad), c.disagree) << c.what;
}

TEST(RegionLines, LinesAcrossTheSidesRunSquareToThemAndSpanTheRegion)
{
    // Upright bars: the sides run straight down, the top edge falls 7 degrees.
    const SymbolQuad torn = Quad({0, 26}, {286, 63}, {0, 166}, {287, 169});
    for (int distance : {10, 70, 130}) {
        const LinePair along = PairAlongSides(torn, distance);
        const LinePair across = PairAcrossSides(torn, distance);
        EXPECT_NEAR(Degrees(along.a0, along.a1), Degrees(torn.p[0], torn.p[1]), 0.5) << distance;
        EXPECT_NEAR(Degrees(across.a0, across.a1), 0, 0.5) << distance;
        EXPECT_NEAR(Degrees(across.b0, across.b1), 0, 0.5) << distance;
        EXPECT_NEAR(across.b0.y - across.a0.y, 2, 1) << distance;
        // From side p0-p2 to side p1-p3, the region's width there and a reach beyond.
        EXPECT_LT(across.a0.x, 0) << distance;
        EXPECT_GT(across.a1.x, 287) << distance;
        EXPECT_NEAR(Length(across.r0, across.r1), 286.5, 2) << distance;
    }
}
