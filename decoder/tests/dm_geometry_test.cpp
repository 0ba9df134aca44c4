// Data Matrix localisation pieces that decide by numbers: snapping measured
// module counts to the region sizes symbols have, counting modules on a
// border profile, and the finder legs' solid-line test.
#include <gtest/gtest.h>

#include <vector>

#include "datamatrix/dm_locate.h"
#include "datamatrix/dm_search.h"
#include "datamatrix/dm_state.h"

using namespace barvex;

TEST(DataMatrixRegionSize, MeasuredCountsSnapToSymbolRegions)
{
    struct Case {
        int sizeClass, rows, cols;  // measured, borders included
        int code, dataRows, dataCols, down, across;
    };
    const Case cases[] = {
        {1, 18, 18, 0, 16, 16, 1, 1},   // clean single region
        {1, 17, 18, 0, 16, 16, 1, 1},   // one short: the larger
        {1, 30, 32, 0, 30, 30, 1, 1},   // above 24: odd rows win (ECC 000-140 sizes)
        {0, 8, 18, 0, 6, 16, 1, 1},     // 8x18 rectangle
        {0, 8, 30, -1, 0, 0, 0, 0},     // columns of a two-region rectangle
        {0, 12, 26, 0, 10, 24, 1, 1},   // 12x26
        {-1, 8, 16, 0, 6, 14, 1, 2},    // half of 8x32
        {-1, 16, 24, 0, 14, 22, 1, 2},  // half of 16x48
        {2, 16, 16, 0, 14, 14, 2, 2},   // 32x32
        {2, 15, 17, 0, 14, 14, 2, 2},   // odd counts: the even between
        {6, 26, 26, -2, 0, 0, 0, 0},    // 24 is no 6x6 region size
        {1, 18, 28, -2, 0, 0, 0, 0},    // far apart
    };
    for (const Case& c : cases) {
        DataMatrixGeometry g{};
        g.sizeClass = c.sizeClass;
        g.regionRows = c.rows;
        g.regionCols = c.cols;
        const int code = SnapRegionSize(g);
        EXPECT_EQ(code, c.code) << c.sizeClass << ": " << c.rows << "x" << c.cols;
        if (code == 0 && c.code == 0) {
            EXPECT_EQ(g.regionRows, c.dataRows) << c.rows << "x" << c.cols;
            EXPECT_EQ(g.regionCols, c.dataCols) << c.rows << "x" << c.cols;
            EXPECT_EQ(g.regionsDown, c.down);
            EXPECT_EQ(g.regionsAcross, c.across);
        }
    }
}

// A timing border of 18 modules, 5 samples each, with soft edges.
TEST(DataMatrixRegionSize, BorderProfileCountsItsModules)
{
    ConnectDataMatrixReader();
    DmState().edgeFloor = 40;
    std::vector<uint8_t> profile;
    for (int m = 0; m < 18; ++m)
        for (int s = 0; s < 5; ++s)
            profile.push_back(static_cast<uint8_t>(m % 2 == 0 ? (s == 0 && m ? 120 : 20) : (s == 0 ? 120 : 230)));
    int count = 0;
    const int votes = CountBorderModules(profile.data(), static_cast<int>(profile.size()), &count);
    EXPECT_EQ(count, 18);
    EXPECT_GE(2 * votes, 10);
}

TEST(DataMatrixSearch, SolidLineAllowanceShrinksWithLengthAndNeverDividesByZero)
{
    // 20 % of a short leg in a camera frame; a long one allows fewer.
    EXPECT_TRUE(PassesSolidLineTest(19, 100, 1920, false));
    EXPECT_FALSE(PassesSolidLineTest(20, 100, 1920, false));
    EXPECT_TRUE(PassesSolidLineTest(20, 100, 1920, true));
    EXPECT_FALSE(PassesSolidLineTest(180, 1000, 1920, false));
    // A 32-pixel-wide image has no zero divisor (small images count as 640 wide).
    EXPECT_TRUE(PassesSolidLineTest(0, 30, 32, false));
}

TEST(DataMatrixSearch, TrackLinesMeetInsideTheImageOnly)
{
    Point corner{};
    ASSERT_EQ(IntersectTrackLines({10, 10}, {10, 90}, {5, 90}, {80, 90}, 100, 100, &corner), 1);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 90);
    EXPECT_EQ(IntersectTrackLines({10, 10}, {10, 90}, {20, 10}, {20, 90}, 100, 100, &corner), 0);    // parallel
    EXPECT_EQ(IntersectTrackLines({10, 10}, {12, 90}, {50, 150}, {90, 150}, 100, 100, &corner), 0);  // outside
}
