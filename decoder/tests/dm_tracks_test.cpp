// Edge tracks followed through a picture of one straight, slightly tilted
// edge: rows and columns, both polarities, with and without a short break
// in the edge that the gap search has to step over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamatrix/dm_tracks.h"

using namespace barvex;

namespace {

constexpr int kSide = 120;

// Where the edge crosses row (column) along, in pixels.
double EdgeAt(int along)
{
    return 40.0 + 0.6 * along;
}

// Grey 40 before the edge and 200 after it (or the other way round), with a
// two-pixel ramp; rows (columns) from breakFrom to breakTo have no edge.
std::vector<uint8_t> EdgePicture(bool vertical, bool rising, int breakFrom, int breakTo)
{
    std::vector<uint8_t> pixels(kSide * kSide);
    for (int along = 0; along < kSide; ++along)
        for (int across = 0; across < kSide; ++across) {
            const bool broken = along >= breakFrom && along <= breakTo;
            const double after = broken ? 0.0 : std::clamp((across - EdgeAt(along) + 1.0) / 2.0, 0.0, 1.0);
            const double share = rising ? after : 1.0 - after;
            const int x = vertical ? across : along, y = vertical ? along : across;
            pixels[y * kSide + x] = static_cast<uint8_t>(std::lround(40 + 160 * share));
        }
    return pixels;
}

}  // namespace

TEST(DataMatrixEdgeTracks, FollowATiltedEdgeFromEndToEnd)
{
    struct Case {
        bool vertical, rising;
        int breakFrom, breakTo;
    };
    const Case cases[] = {{true, true, -1, -1},   {true, false, -1, -1}, {false, true, -1, -1},
                          {false, false, -1, -1}, {true, true, 70, 73},  {false, false, 70, 73}};
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels = EdgePicture(c.vertical, c.rising, c.breakFrom, c.breakTo);
        const WorkingImage image{pixels.data(), kSide, kSide};
        const int start = 30;
        EdgeTrack t = NewTrack(c.vertical, c.rising ? 1 : 0, start, static_cast<int>(16 * EdgeAt(start)), 200, 3, 0);
        ExtendTrackForward(image, t, kSide - 1, false);
        const std::string what = std::string(c.vertical ? "vertical" : "horizontal") +
                                 (c.rising ? " rising" : " falling") + (c.breakFrom >= 0 ? " with a break" : "");
        ASSERT_EQ(t.state, 1) << what;
        EXPECT_EQ(t.headAlong, 0) << what;
        EXPECT_EQ(t.tailAlong, kSide - 1) << what;
        EXPECT_EQ(t.length, kSide - 1) << what;
        EXPECT_NEAR(t.drift / 16.0, EdgeAt(kSide - 1) - EdgeAt(0), 1.5) << what;
        for (int along : {0, kSide / 2, kSide - 1})
            EXPECT_NEAR(FittedAcross(t, along) / 16.0, EdgeAt(along), 1.0) << what << " at " << along;
        if (c.breakFrom < 0)
            EXPECT_EQ(t.misses, 0) << what;
        else
            EXPECT_GT(t.misses, 0) << what;
    }
}
