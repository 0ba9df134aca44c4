// The curtain and the spotlight in the running program, driven by a real
// pointer over a plain grey camera picture: chosen from the mask button's
// chooser, dragged, resized down to their minimum, closed, and gone after a
// switch to the scan page and back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "screensuite.h"
#include "xvfbsession.h"

namespace {

const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kSpotlightShade = qRgb(0x23, 0x1F, 0x20);

// Where the program puts things on a 1920 x 1080 screen.
const QPoint kMaskButton(1055, 1032);
const QPoint kCoverUp(890, 956);         // the chooser's left half, 32 px above the tool bar
const QPoint kHighlight(1030, 956);      // its right half
const QPoint kChooserPadding(830, 935);  // white while the chooser is up

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
}

bool isBlack(QRgb c)
{
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
}

bool isGrey(QRgb c)
{
    return near(c, kGrey);
}

class MasksScreen : public ScreenSuite {
protected:
    void SetUp() override
    {
        app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
        ASSERT_TRUE(app->writeSettings("[root]\nlanguage=0\n"));
        QImage grey(1920, 1080, QImage::Format_RGB32);
        grey.fill(kGrey);
        const QString picture = app->root() + "/grey.png";
        ASSERT_TRUE(grey.save(picture));
        app->setEnv("TAVRENIX_CAMERA_IMAGE", picture);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();
        ASSERT_TRUE(waitFor([](const QImage& s) { return isGrey(s.pixel(960, 540)); }, "grey picture"));
    }

    void TearDown() override
    {
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
    }

    // Waits until the screen shows what is asked for; keeps the last shot.
    bool waitFor(const std::function<bool(const QImage&)>& shows, const QString& name)
    {
        const bool shown = xvfb::waitUntil([&] {
            shot = server->grab().convertToFormat(QImage::Format_RGB32);
            return shows(shot);
        });
        shot.save(xvfb::shotFolder() + "/masks_" + name + ".png");
        return shown;
    }

    // The black curtain's box, right of the left bar's black buttons and
    // left of the right bar.
    QRect curtainBox() const { return xvfb::matchingBox(shot, QRect(396, 0, 1380, 1080), isBlack, 1); }

    // Opens the chooser (retrying a press lost while the window settles)
    // and takes the choice.
    void choose(QPoint choice)
    {
        ASSERT_TRUE(xvfb::waitUntil(
            [&] {
                const QImage s = server->grab();
                if (near(s.pixel(kChooserPadding.x(), kChooserPadding.y()), qRgb(0xFF, 0xFF, 0xFF)))
                    return true;
                app->click(kMaskButton.x(), kMaskButton.y());
                return false;
            },
            xvfb::kDefaultTimeoutMs, 500))
            << "no chooser";
        app->click(choice.x(), choice.y());
    }

    std::unique_ptr<xvfb::App> app;
    QImage shot;
};

TEST_F(MasksScreen, CurtainMovesResizesToItsMinimumAndGoesWithThePageSwitch)
{
    choose(kCoverUp);
    ASSERT_TRUE(waitFor([this](const QImage&) { return curtainBox() == QRect(660, 390, 600, 300); }, "curtain"))
        << "curtain at " << curtainBox().x() << "," << curtainBox().y();
    // Its corner marks are red.
    EXPECT_TRUE(xvfb::isPureRed(shot.pixel(665, 395)));

    app->drag(960, 540, 700, 400);
    EXPECT_TRUE(waitFor([this](const QImage&) { return curtainBox() == QRect(400, 250, 600, 300); }, "moved"));
    // The right edge far to the left: 129 pixels wide.
    app->drag(985, 400, 100, 400);
    EXPECT_TRUE(waitFor([this](const QImage&) { return curtainBox() == QRect(400, 250, 129, 300); }, "narrow"));
    // The bottom edge past the window's bottom: it stops there.
    app->drag(460, 530, 460, 1079);
    EXPECT_TRUE(waitFor([this](const QImage&) { return curtainBox().bottom() == 1079; }, "to the bottom"));
    EXPECT_TRUE(isGrey(shot.pixel(700, 600)));  // the picture beside it

    // The scan page releases it; back on the present page there is none.
    app->click(1079, 32);
    ASSERT_TRUE(waitFor([](const QImage& s) { return near(s.pixel(1625, 70), qRgb(0xFF, 0xFF, 0xFF)); }, "scan"));
    app->click(840, 32);
    EXPECT_TRUE(waitFor([](const QImage& s) { return isGrey(s.pixel(460, 400)) && isGrey(s.pixel(960, 540)); },
                        "back without curtain"));
}

TEST_F(MasksScreen, SpotlightMovesByItsShadeAndCloses)
{
    choose(kHighlight);
    // Dark all round, the picture through the 528 x 228 window inside its frame.
    ASSERT_TRUE(waitFor(
        [](const QImage& s) {
            return near(s.pixel(100, 100), kSpotlightShade) && isGrey(s.pixel(960, 540)) && isGrey(s.pixel(697, 427)) &&
                   !isGrey(s.pixel(694, 540));
        },
        "spotlight"));
    EXPECT_TRUE(near(shot.pixel(832, 1032), kSpotlightShade));  // over the tool bar too

    // A drag on the shade moves the window; the bars stay covered.
    app->drag(300, 200, 200, 100);
    EXPECT_TRUE(waitFor(
        [](const QImage& s) {
            return isGrey(s.pixel(597, 327)) && isGrey(s.pixel(1123, 553)) && near(s.pixel(1170, 600), kSpotlightShade);
        },
        "moved"));
    // The bottom-right handle up and to the left: down to 128 x 128.
    app->drag(1140, 570, 100, 100);
    EXPECT_TRUE(waitFor(
        [](const QImage& s) {
            return isGrey(s.pixel(597, 327)) && isGrey(s.pixel(651, 381)) && !isGrey(s.pixel(654, 384));
        },
        "smallest"));

    // Its close button (beside the top-left handle) takes it away.
    app->click(560 + 36 + 18, 290 + 18);
    EXPECT_TRUE(
        waitFor([](const QImage& s) { return isGrey(s.pixel(100, 300)) && isGrey(s.pixel(1500, 700)); }, "closed"));
}

}  // namespace
