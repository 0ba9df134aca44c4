// Edge tracks followed through a picture of one straight, slightly tilted
// edge: rows and columns, both polarities, with and without a short break
// in the edge that the gap search has to step over.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

namespace {

bool SameTrack(const EdgeTrack& a, const EdgeTrack& b)
{
    return a.state == b.state && a.headAlong == b.headAlong && a.tailAlong == b.tailAlong &&
           a.headAcross == b.headAcross && a.tailAcross == b.tailAcross && a.length == b.length &&
           a.misses == b.misses && a.fitAC == b.fitAC;
}

TrackGoal Goal(int minLength, int maxMissPercent, int tailLimit)
{
    TrackGoal g;
    g.minLength = minLength;
    g.maxMissPercent = maxMissPercent;
    g.tailLimit = tailLimit;
    return g;
}

// A track started at row (column) `start` and extended as a probe extends
// it: backward to the first row when `backFirst` (the tail may still reach
// `limit` later), then forward to `limit`, each extension with the goal.
// Without `backFirst` the young track goes back inside the forward extension.
EdgeTrack GoalTrack(const WorkingImage& image, bool vertical, int start, int limit, bool backFirst, int minLength,
                    int maxMissPercent)
{
    EdgeTrack t = NewTrack(vertical, 1, start, static_cast<int>(16 * EdgeAt(start)), 200, 3, 0);
    const TrackGoal back = Goal(minLength, maxMissPercent, limit), forward = Goal(minLength, maxMissPercent, INT_MIN);
    if (backFirst)
        ExtendTrackBackward(image, t, 0, false, &back);
    ExtendTrackForward(image, t, limit, false, &forward);
    return t;
}

}  // namespace

// A goal gives a track up only when it cannot be met whatever the rest of
// the extension brings: a track that meets it exactly (its length and its
// share of misses on the bounds) is followed as without a goal, and one a
// row or a percent short is given up. A young track going forward to a near
// limit still goes back the whole way first.
TEST(DataMatrixEdgeTracks, GoalGivesUpOnlyTracksThatCannotMeetIt)
{
    struct Case {
        int start, limit;
        bool backFirst;
    };
    for (bool vertical : {true, false})
        for (const Case& c : {Case{30, kSide - 1, true}, Case{100, 107, false}}) {
            std::vector<uint8_t> pixels = EdgePicture(vertical, true, 70, 73);
            const WorkingImage image{pixels.data(), kSide, kSide};
            const EdgeTrack full = GoalTrack(image, vertical, c.start, c.limit, c.backFirst, 0, 100);
            ASSERT_EQ(full.state, 1);
            ASSERT_GT(full.misses, 0);
            const int length = full.length, percent = full.misses * 100 / full.length;
            const std::string what = std::string(vertical ? "vertical" : "horizontal") + " from " +
                                     std::to_string(c.start) + " to " + std::to_string(c.limit);
            EXPECT_TRUE(SameTrack(GoalTrack(image, vertical, c.start, c.limit, c.backFirst, length, percent), full))
                << what;
            EXPECT_EQ(GoalTrack(image, vertical, c.start, c.limit, c.backFirst, length + 1, percent).state, 0) << what;
            EXPECT_EQ(GoalTrack(image, vertical, c.start, c.limit, c.backFirst, length, percent - 1).state, 0)
                << what;
        }
}
