// The quit question of the running program while the live picture flows:
// "Cancel" leaves it running with no question on screen, "Quit" ends it
// cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "xvfbsession.h"

namespace {

const QRgb kTitleBar = qRgb(0x30, 0x9D, 0xBC);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
}

// The question's panel: 360 x 187 in the middle of the 1920 x 1080 screen.
const QPoint kPanelTitle(800, 460);
const QPoint kCancel(862, 597);
const QPoint kQuit(1058, 597);
const QPoint kCloseButton(1888, 32);

}  // namespace

TEST(QuitScreen, QuestionEndsTheProgramCleanlyWhileFramesFlow)
{
    xvfb::Server server;
    ASSERT_TRUE(server.start(1920, 1080));
    xvfb::App app(server, xvfb::programPath());
    QDir(app.root()).mkpath("config/pelmor");
    QFile ini(app.root() + "/config/pelmor/tavrenix3400.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[root]\nlanguage=0\n");
    ini.close();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForWindow()) << app.log().toStdString();
    // Frames flow: the demo picture's red marker is on screen.
    ASSERT_TRUE(xvfb::waitUntil([&] {
        return !xvfb::matchingBox(server.grab(), QRect(0, 64, 400, 300), xvfb::isPureRed).isEmpty();
    })) << app.log().toStdString();

    const auto questionShown = [&] { return near(server.grab().pixel(kPanelTitle), kTitleBar); };
    // A press that comes while the window still settles may be lost: press
    // until the question shows.
    const auto ask = [&] {
        return xvfb::waitUntil([&] {
            if (questionShown())
                return true;
            app.click(kCloseButton.x() - 8, kCloseButton.y());
            app.click(kCloseButton.x(), kCloseButton.y());
            return false;
        }, xvfb::kDefaultTimeoutMs, 500);
    };

    ASSERT_TRUE(ask());
    server.grab("quit_question");
    app.click(kCancel.x(), kCancel.y());
    EXPECT_TRUE(xvfb::waitUntil([&] { return !questionShown(); }));
    EXPECT_TRUE(app.running());

    ASSERT_TRUE(ask());
    app.click(kQuit.x(), kQuit.y());
    EXPECT_EQ(app.waitForExit(), 0) << app.log().toStdString();
}
