// The shape the live and scan views take from the camera's picture, and the
// live view's turns and zoom steps.
#include <gtest/gtest.h>

#include "tavrenix.h"
#include "viewfit.h"

namespace {

const QStringList kModes = {"3264 x 2448", "2592 x 1944", "2048 x 1536", "1920 x 1080",
                            "1600 x 1200", "1280 x 720",  "1024 x 768",  "640 x 480"};

}  // namespace

TEST(ViewFit, FourThreeInEitherOrientation)
{
    const struct {
        QSize picture;
        bool fourThree;
    } cases[] = {
        {{1024, 768}, true},
        {{2048, 1536}, true},
        {{640, 480}, true},
        // A quarter-turned 4:3 frame is still 4:3; the relayout turns it back.
        {{768, 1024}, true},
        {{1280, 720}, false},
        {{720, 1280}, false},
        {{1920, 1080}, false},
        {{1280, 1024}, false},
        {{0, 0}, false},
        // Halved on the scan page: 2592 x 1944 becomes 1296 x 972.
        {{1296, 972}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewfit::isFourThree(c.picture), c.fourThree) << c.picture.width() << "x" << c.picture.height();
}

TEST(ViewFit, ResolutionEntriesAndStoredIndices)
{
    EXPECT_EQ(viewfit::parseResolution("1280 x 720"), QSize(1280, 720));
    EXPECT_EQ(viewfit::parseResolution(" 6000 x 4500 "), QSize(6000, 4500));
    EXPECT_FALSE(viewfit::parseResolution("1280 x").isValid());
    EXPECT_FALSE(viewfit::parseResolution("wide").isValid());

    EXPECT_EQ(viewfit::resolutionAt(kModes, 5), QSize(1280, 720));
    // A stored index beyond a smaller camera's list is clamped, never read past it.
    EXPECT_EQ(viewfit::resolutionAt(kModes, 12), QSize(640, 480));
    EXPECT_EQ(viewfit::resolutionAt(kModes, -3), QSize(3264, 2448));
    EXPECT_FALSE(viewfit::resolutionAt({}, 0).isValid());
}

TEST(ViewFit, PagePictureComesFromTheFrameThenTheOpenCameraMode)
{
    const QSize frame(1024, 768);
    // The page's own frame wins over the stored mode.
    EXPECT_EQ(viewfit::pagePictureSize(true, frame, true, kModes, 5), frame);
    // The frame of the other page says nothing about this one.
    EXPECT_EQ(viewfit::pagePictureSize(false, frame, true, kModes, 5), QSize(1280, 720));
    // No frame yet: the mode the camera was opened at.
    EXPECT_EQ(viewfit::pagePictureSize(true, QSize(), true, kModes, 6), QSize(1024, 768));
    EXPECT_FALSE(viewfit::pagePictureSize(true, QSize(), false, kModes, 6).isValid());
    EXPECT_FALSE(viewfit::pagePictureSize(true, QSize(), true, {}, 6).isValid());
}

TEST(ViewFit, LiveViewSpansTheHeightCentredAcross)
{
    EXPECT_EQ(viewfit::liveViewRect(1920, 1080, true), QRect(240, 0, 1440, 1080));
    EXPECT_EQ(viewfit::liveViewRect(1920, 1080, false), QRect(0, 0, 1920, 1080));
    // Wider than the window: a negative x, the window clips it.
    EXPECT_EQ(viewfit::liveViewRect(1280, 1024, true), QRect(-42, 0, 1364, 1024));
    EXPECT_EQ(viewfit::liveViewRect(1280, 720, false), QRect(0, 0, 1280, 720));
}

TEST(ViewFit, ClampedIndexAndRatio)
{
    EXPECT_EQ(viewfit::clampedIndex(5, 8), 5);
    EXPECT_EQ(viewfit::clampedIndex(12, 8), 7);
    EXPECT_EQ(viewfit::clampedIndex(-1, 8), 0);
    EXPECT_EQ(viewfit::ratioOf(true), QSize(4, 3));
    EXPECT_EQ(viewfit::ratioOf(false), QSize(16, 9));
}

// The turned and fitted sizes on a 1080-pixel-high screen, and centring.
TEST(ViewFit, FittedSizesByAngle)
{
    struct Case {
        bool fourThree;
        int angle;
        QSize size;
    };
    const Case cases[] = {{true, 0, {1440, 1080}},  {true, 180, {1440, 1080}}, {true, 90, {810, 1080}},
                          {true, 270, {810, 1080}}, {false, 0, {1920, 1080}},  {false, 90, {603, 1080}}};
    for (const Case& c : cases)
        EXPECT_EQ(viewfit::fittedViewSize(c.fourThree, c.angle, 1080), c.size) << c.fourThree << " " << c.angle;
    EXPECT_EQ(viewfit::centredOnScreen(QSize(1440, 1080), 1920, 1080), QRect(240, 0, 1440, 1080));
    // Larger than the screen: negative offsets, truncated toward zero.
    EXPECT_EQ(viewfit::centredOnScreen(QSize(5088, 2862), 1920, 1080), QRect(-1584, -891, 5088, 2862));
    EXPECT_EQ(viewfit::centredOnScreen(QSize(1923, 1080), 1920, 1080).x(), -1);
}

TEST(ZoomStepToPercent, RepeatedSinglePrecisionProducts)
{
    const std::pair<int, int> table[] = {{45, 78},  {49, 95},  {50, 100}, {51, 104}, {52, 110},
                                         {55, 127}, {60, 162}, {65, 207}, {68, 240}, {70, 265}};
    for (const auto& [step, percent] : table)
        EXPECT_EQ(Tavrenix::zoomStepToPercent(step), percent) << "step " << step;
}

// One slider position at a time from 1 to 20: one step per change, the
// last position jumping to 70; and back to 1 is 100 percent again.
TEST(ZoomSlider, StepsAlongTheSlider)
{
    int step = viewfit::kZoomStepAtMin, last = 1;
    std::vector<int> steps;
    for (int value = 1; value <= 20; ++value) {
        step = viewfit::nextZoomStep(value, last, step);
        last = value;
        steps.push_back(step);
    }
    std::vector<int> expected;
    for (int s = 50; s <= 68; ++s)
        expected.push_back(s);
    expected.push_back(70);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(viewfit::nextZoomStep(1, 20, 70), 50);
    // A drag that skips positions moves one step per change notification.
    EXPECT_EQ(viewfit::nextZoomStep(9, 2, 51), 52);
    EXPECT_EQ(viewfit::nextZoomStep(3, 9, 52), 51);
}

TEST(ZoomSlider, NeverBelowTheFittedSize)
{
    EXPECT_EQ(viewfit::raisedZoom(49).step, 50);
    EXPECT_EQ(viewfit::raisedZoom(49).percent, 100);
    EXPECT_EQ(viewfit::raisedZoom(30).step, 50);
    // Above 100 percent nothing is clamped.
    EXPECT_EQ(viewfit::raisedZoom(70).step, 70);
    EXPECT_EQ(viewfit::raisedZoom(70).percent, 265);
    EXPECT_EQ(viewfit::zoomedSize(QSize(1440, 1080), 104), QSize(1497, 1123));
    EXPECT_EQ(viewfit::zoomedSize(QSize(1920, 1080), 100), QSize(1920, 1080));
}
