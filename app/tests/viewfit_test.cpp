// The live picture's geometry rules: the zoom's step law with its single-
// precision percentages, the proportion test, resolution entries and the
// sizes the display widget takes when fitted, turned or zoomed.
#include <gtest/gtest.h>

#include "tavrenix.h"
#include "viewfit.h"

using namespace viewfit;

TEST(ZoomStepToPercent, RepeatedSinglePrecisionProducts)
{
    const std::pair<int, int> table[] = {{45, 78},   {49, 95},   {50, 100}, {51, 104}, {52, 110},
                                         {55, 127},  {60, 162},  {65, 207}, {68, 240}, {70, 265}};
    for (const auto& [step, percent] : table)
        EXPECT_EQ(Tavrenix::zoomStepToPercent(step), percent) << "step " << step;
}

// One slider position at a time from 1 to 20: one step per change, the
// last position jumping to 70; and back to 1 is 100 percent again.
TEST(ZoomSlider, StepsAlongTheSlider)
{
    int step = kZoomStepAtMin, last = 1;
    std::vector<int> steps;
    for (int value = 1; value <= 20; ++value) {
        step = nextZoomStep(value, last, step);
        last = value;
        steps.push_back(step);
    }
    std::vector<int> expected;
    for (int s = 50; s <= 68; ++s)
        expected.push_back(s);
    expected.push_back(70);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(nextZoomStep(1, 20, 70), 50);
    // A drag that skips positions moves one step per change notification.
    EXPECT_EQ(nextZoomStep(9, 2, 51), 52);
    EXPECT_EQ(nextZoomStep(3, 9, 52), 51);
}

TEST(ZoomSlider, NeverBelowTheFittedSize)
{
    EXPECT_EQ(raisedZoom(49).step, 50);
    EXPECT_EQ(raisedZoom(49).percent, 100);
    EXPECT_EQ(raisedZoom(30).step, 50);
    // Above 100 percent nothing is clamped.
    EXPECT_EQ(raisedZoom(70).step, 70);
    EXPECT_EQ(raisedZoom(70).percent, 265);
    EXPECT_EQ(zoomedSize(QSize(1440, 1080), 104), QSize(1497, 1123));
    EXPECT_EQ(zoomedSize(QSize(1920, 1080), 100), QSize(1920, 1080));
}

TEST(ViewFit, ProportionAndEntries)
{
    EXPECT_TRUE(isFourThree(QSize(1024, 768)));
    EXPECT_TRUE(isFourThree(QSize(3264, 2448)));
    EXPECT_FALSE(isFourThree(QSize(1280, 720)));
    EXPECT_FALSE(isFourThree(QSize(1497, 1123)));  // a zoomed 4:3 widget
    EXPECT_TRUE(isFourThreeEitherWay(QSize(810, 1080)));
    EXPECT_FALSE(isFourThreeEitherWay(QSize(603, 1080)));

    EXPECT_EQ(parseResolution("1280 x 720"), QSize(1280, 720));
    EXPECT_EQ(parseResolution(" 6000x4500 "), QSize(6000, 4500));
    EXPECT_TRUE(parseResolution("").isEmpty());
    EXPECT_TRUE(parseResolution("1280 by 720").isEmpty());

    EXPECT_EQ(clampedIndex(5, 8), 5);
    EXPECT_EQ(clampedIndex(12, 8), 7);
    EXPECT_EQ(clampedIndex(-1, 8), 0);
}

// The turned and fitted sizes on a 1080-pixel-high screen, and centring.
TEST(ViewFit, FittedSizesByAngle)
{
    struct Case {
        bool fourThree;
        int angle;
        QSize size;
    };
    const Case cases[] = {{true, 0, {1440, 1080}},  {true, 180, {1440, 1080}},  {true, 90, {810, 1080}},
                          {true, 270, {810, 1080}}, {false, 0, {1920, 1080}},   {false, 90, {603, 1080}}};
    for (const Case& c : cases)
        EXPECT_EQ(fittedViewSize(c.fourThree, c.angle, 1080), c.size) << c.fourThree << " " << c.angle;
    EXPECT_EQ(centredOnScreen(QSize(1440, 1080), 1920, 1080), QRect(240, 0, 1440, 1080));
    // Larger than the screen: negative offsets, truncated toward zero.
    EXPECT_EQ(centredOnScreen(QSize(5088, 2862), 1920, 1080), QRect(-1584, -891, 5088, 2862));
    EXPECT_EQ(centredOnScreen(QSize(1923, 1080), 1920, 1080).x(), -1);
}
