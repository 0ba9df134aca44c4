// The quit question of the running program while the live picture flows:
// "Cancel" leaves it running with no question on screen, "Quit" ends it
// cleanly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "quitquestion.h"
#include "screensuite.h"

using namespace quitquestion;

using QuitScreen = ScreenSuite;

TEST_F(QuitScreen, QuestionEndsTheProgramCleanlyWhileFramesFlow)
{
    const xvfb::Server& screen = *server;
    xvfb::App app(screen, xvfb::programPath());
    ASSERT_TRUE(app.writeSettings("[root]\nlanguage=0\n"));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForWindow()) << app.log().toStdString();
    // Frames flow: the demo picture's red marker is on screen.
    ASSERT_TRUE(xvfb::waitUntil([&] {
        return !xvfb::matchingBox(screen.grab(), QRect(0, 64, 400, 300), xvfb::isPureRed).isEmpty();
    })) << app.log().toStdString();

    ASSERT_TRUE(ask(screen, app));
    screen.grab("quit_question");
    app.click(kCancel.x(), kCancel.y());
    EXPECT_TRUE(xvfb::waitUntil([&] { return !shown(screen); }));
    EXPECT_TRUE(app.running());

    ASSERT_TRUE(ask(screen, app));
    app.click(kQuit.x(), kQuit.y());
    EXPECT_EQ(app.waitForExit(), 0) << app.log().toStdString();
}
