// Quitting the running program: the quit question while the live picture
// flows ("Cancel" leaves it running with no question on screen, "Quit" ends
// it cleanly), and a termination signal with another window open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <csignal>

#include "quitquestion.h"
#include "screensuite.h"

using namespace quitquestion;

using QuitScreen = ScreenSuite;

namespace {

// Starts the program in English and waits until frames flow: the demo
// picture's red marker is on screen.
void startWithFramesFlowing(xvfb::App& app, const xvfb::Server& screen)
{
    ASSERT_TRUE(app.writeSettings("[root]\nlanguage=0\n"));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForWindow()) << app.log().toStdString();
    ASSERT_TRUE(xvfb::waitUntil([&] {
        return !xvfb::matchingBox(screen.grab(), QRect(0, 64, 400, 300), xvfb::isPureRed).isEmpty();
    })) << app.log().toStdString();
}

}  // namespace

TEST_F(QuitScreen, QuestionEndsTheProgramCleanlyWhileFramesFlow)
{
    const xvfb::Server& screen = *server;
    xvfb::App app(screen, xvfb::programPath());
    ASSERT_NO_FATAL_FAILURE(startWithFramesFlowing(app, screen));

    ASSERT_TRUE(ask(screen, app));
    screen.grab("quit_question");
    app.click(kCancel.x(), kCancel.y());
    EXPECT_TRUE(xvfb::waitUntil([&] { return !shown(screen); }));
    EXPECT_TRUE(app.running());

    ASSERT_TRUE(ask(screen, app));
    app.click(kQuit.x(), kQuit.y());
    EXPECT_EQ(app.waitForExit(), 0) << app.log().toStdString();
}

// A termination signal ends the program whatever window is open over the
// main window, also with the pointer resting on a tool bar button, whose
// hover tip shows again as the windows go: the process ends and hands its
// single-instance lock back, rather than hiding every window and running on.
TEST_F(QuitScreen, SignalEndsTheProgramWhateverWindowIsOpen)
{
    // The settings window and the read-aloud dialog both have their title
    // bar here; the settings button, and the read-aloud button of the tool bar.
    const QPoint title(700, 262);
    const struct {
        const char* window;
        QPoint opener;
    } cases[] = {{"settings", {32, 32}}, {"read-aloud", {1120, 1032}}};
    const QPoint snapshotButton(799, 1031);
    const xvfb::Server& screen = *server;
    // The tip comes back only now and then, as the windows' events fall:
    // each case twice.
    for (int round = 0; round < 4; ++round) {
        const auto& c = cases[round % 2];
        SCOPED_TRACE(c.window);
        xvfb::App app(screen, xvfb::programPath());
        ASSERT_NO_FATAL_FAILURE(startWithFramesFlowing(app, screen));
        // A press while the window still settles may be lost: press until it opens.
        ASSERT_TRUE(xvfb::waitUntil(
            [&] {
                const QRgb p = screen.grab().pixel(title);
                if (qAbs(qRed(p) - qRed(kTitleBar)) <= 3 && qAbs(qGreen(p) - qGreen(kTitleBar)) <= 3 &&
                    qAbs(qBlue(p) - qBlue(kTitleBar)) <= 3)
                    return true;
                app.click(c.opener.x(), c.opener.y());
                return false;
            },
            xvfb::kDefaultTimeoutMs, 2000))
            << app.log().toStdString();
        app.hover(snapshotButton.x(), snapshotButton.y());
        screen.grab(QStringLiteral("quit_signal_%1").arg(QString::fromLatin1(c.window)));

        ::kill(app.pid(), SIGTERM);
        EXPECT_EQ(app.waitForExit(), 0) << app.log().toStdString();
        EXPECT_FALSE(QFile::exists(app.root() + "/runtime/tavrenix/myapp.lock"));
    }
}
