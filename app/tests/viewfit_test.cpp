// The shape the live and scan views take from the camera's picture.
#include <gtest/gtest.h>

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
        {{1024, 768}, true},  {{2048, 1536}, true}, {{640, 480}, true},
        // A quarter-turned 4:3 frame is still 4:3; the relayout turns it back.
        {{768, 1024}, true},  {{1280, 720}, false}, {{720, 1280}, false},
        {{1920, 1080}, false}, {{1280, 1024}, false}, {{0, 0}, false},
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
