/*
 * Checks integer point geometry against hand-worked tables: where two lines meet, how far a point
 * moves towards another, and whether a point lies within a four-cornered outline. The intersection
 * and outline tests need no set-up, but moving a point clamps to the size held in CurrentImage(),
 * so a fixture installs a 40 x 30 image around each of those tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "primitives.h"

using namespace barvex;

namespace {

TEST(IntersectLines, IntegerIntersectionTruncatedTowardZero)
{
    // In the third case y = x / 3 meets y = 1 - x at (3/4, 1/4), so both coordinates truncate to
    // 0. In the last, with M = INT_MAX, the lines meet at x = -M(M - 1), about -4.6e18, so the
    // call must report 0 just as for parallel lines.
    const struct {
        Point p1, p2, p3, p4;
        int result;
        Point expected;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}},
        {{0, 0}, {10, 0}, {3, -5}, {3, 5}, 1, {3, 0}},
        {{0, 0}, {3, 1}, {0, 1}, {1, 0}, 1, {0, 0}},                  // x = 3/4 truncates to 0
        {{0, 0}, {-3, 1}, {0, 1}, {-1, 0}, 1, {0, 0}},                // x = -3/4 truncates to 0 as well
        {{0, 0}, {1, 1}, {5, 0}, {6, 1}, 0, {0, 0}},                  // parallel
        {{0, 0}, {1000, 1}, {0, 1}, {1000, 2}, 0, {0, 0}},            // parallel, shallow
        {{0, 0}, {INT_MAX, 1}, {0, 1}, {INT_MAX - 1, 2}, 0, {0, 0}},  // meets beyond int32
    };
    for (const auto& c : cases) {
        Point out{-7, -7};
        EXPECT_EQ(IntersectLines(c.p1, c.p2, c.p3, c.p4, &out), c.result);
        if (c.result == 1) {
            EXPECT_EQ(out.x, c.expected.x);
            EXPECT_EQ(out.y, c.expected.y);
        } else {
            // A failed call must leave the output alone, so the preset -7 has to survive.
            EXPECT_EQ(out.x, -7);
        }
    }
}

class MovePointTest : public ::testing::Test {
protected:
    void SetUp() override { CurrentImage() = WorkingImage{pixels_.data(), 40, 30}; }
    // pixels_ is destroyed with the fixture while CurrentImage() lives on, so its pointer is
    // cleared here.
    void TearDown() override { CurrentImage() = WorkingImage{nullptr, 0, 0}; }
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(40 * 30);
};

TEST_F(MovePointTest, MovesByRoundedDistanceAndClampsIntoTheImage)
{
    // Each step is distance times delta over the length L, rounded by adding half of L: from (10,
    // 10) to (13, 14) with L = 5, x gains (15 + 2) / 5 = 3 and y gains (20 + 2) / 5 = 4. The (50,
    // 50) row lies outside the image: equal points skip the clamp too.
    const struct {
        Point a, b;
        int distance;
        Point expected;
    } cases[] = {
        {{10, 10}, {20, 10}, 3, {13, 10}},    // (30 + 5) / 10 + 10 = 13.5
        {{10, 10}, {13, 14}, 5, {13, 14}},    // L = 5
        {{10, 10}, {11, 12}, 1, {11, 11}},    // L = floor(sqrt(5.5)) = 2: (1 + 1) / 2, (2 + 1) / 2
        {{10, 10}, {20, 10}, -4, {6, 10}},    // negative distances move away
        {{10, 10}, {20, 10}, 100, {39, 10}},  // clamped to width - 1, never width
        {{10, 10}, {10, 20}, 100, {10, 29}},  // clamped to height - 1
        {{10, 10}, {0, 10}, 100, {0, 10}},   {{5, 5}, {5, 5}, 9, {5, 5}},
        {{50, 50}, {50, 50}, 9, {50, 50}},  // A = B is returned as it is
    };
    for (const auto& c : cases) {
        Point out{-1, -1};
        MovePointTowards(c.a, c.b, &out, c.distance);
        EXPECT_EQ(out.x, c.expected.x) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        EXPECT_EQ(out.y, c.expected.y) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST_F(MovePointTest, NeverReturnsTheWidthOrHeightWhateverTheTarget)
{
    // A distance of 1000 overshoots the image in whatever direction the target lies, so each
    // result depends on the clamp.
    for (int bx = -100; bx <= 140; bx += 7)
        for (int by = -100; by <= 130; by += 11) {
            Point out;
            MovePointTowards({20, 15}, {bx, by}, &out, 1000);
            ASSERT_GE(out.x, 0);
            ASSERT_LT(out.x, 40);
            ASSERT_GE(out.y, 0);
            ASSERT_LT(out.y, 30);
        }
}

TEST(IsPointInQuad, InsideOnTheOutlineAndOutsideForBothTurningDirections)
{
    // p0 top-left, p1 top-right, p2 bottom-left, p3 bottom-right: outline p0-p1-p3-p2.
    const SymbolQuad clockwise{{{0, 0}, {10, 0}, {0, 10}, {10, 10}}};
    // Exchanging p1 and p2 walks the same square the other way round, so the verdicts must not
    // change.
    const SymbolQuad counter{{{0, 0}, {0, 10}, {10, 0}, {10, 10}}};
    // A diamond holding the points with |x - 5| + |y - 5| <= 5: (2, 3) gives 3 + 2 = 5 and counts
    // as on the outline, (1, 1) gives 8 and is outside.
    const SymbolQuad tilted{{{5, 0}, {10, 5}, {0, 5}, {5, 10}}};
    const struct {
        Point p;
        int square, diamond;
    } cases[] = {
        {{5, 5}, 1, 1}, {{0, 0}, 1, 0}, {{10, 10}, 1, 0}, {{10, 5}, 1, 1}, {{5, 0}, 1, 1},
        {{1, 1}, 1, 0}, {{2, 3}, 1, 1}, {{11, 5}, 0, 0},  {{-1, 5}, 0, 0}, {{5, 11}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPointInQuad(c.p, clockwise), c.square) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsPointInQuad(c.p, counter), c.square) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsPointInQuad(c.p, tilted), c.diamond) << c.p.x << "," << c.p.y;
    }
    for (const Point& corner : tilted.p)
        EXPECT_EQ(IsPointInQuad(corner, tilted), 1);
}

}  // namespace
