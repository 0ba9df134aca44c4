// The present page's view operations on a 1920 x 1080 X server with the
// demo camera showing a picture of four coloured quadrants: after each
// operation the screen must show the quadrants where the operation puts
// them. The window built in this process reaches every operation directly;
// the running program is driven by clicks on its buttons as a user does,
// its page switches read back from the camera layer's call log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QSlider>
#include <QTest>

#include <array>
#include <memory>

#include "appcontext.h"
#include "cameralog.h"
#include "framestate.h"
#include "quadrants.h"
#include "quitquestion.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "screensuite.h"
#include "xvfbsession.h"

namespace {

// The quarter of the area on screen that holds the middle of each colour's
// box, -1 where none does. The bars lying over the picture only nibble at
// the boxes.
Quarters quartersOnScreen(const QImage& shot, const QRect& area)
{
    Quarters found{-1, -1, -1, -1};
    const QPoint middle = area.intersected(shot.rect()).center();
    for (int colour = TopLeft; colour <= BottomRight; ++colour) {
        const QRect box = xvfb::matchingBox(
            shot, area, [colour](QRgb c) { return quadrantColourOf(c) == colour; }, 8);
        if (box.isEmpty())
            continue;
        const int quarter = (box.center().y() > middle.y() ? 2 : 0) + (box.center().x() > middle.x() ? 1 : 0);
        found[size_t(quarter)] = colour;
    }
    return found;
}

class ViewScreen : public InProcessScreenSuite {
protected:
    void SetUp() override
    {
        const QString picture = QDir::tempPath() + "/view_quadrants.png";
        ASSERT_TRUE(quadrantPicture(QSize(1024, 768)).save(picture));
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picture));
        resetSettings();
        AppContext::writeSetting("root/resolution_teaching", "6");  // 1024 x 768, 4:3
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        // As the bars wire it; unique, so never doubled once they do.
        QObject::connect(ui()->horizontalSlider, &QSlider::valueChanged, window.get(),
                         &Tavrenix::func_sideBarLeft_suofang_QSlider,
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    }

    void TearDown() override
    {
        window.reset();  // while frames flow
        resetSettings();
    }

    Ui_Tavrenix* ui() { return window->ui; }

    // Waits until the screen shows the quarters over view_bar, and keeps
    // the screenshot under the step's name.
    bool shows(const Quarters& expected, const QString& step, QRect area = QRect())
    {
        if (area.isNull())
            area = ui()->view_bar->geometry();
        QImage shot;
        const bool seen = xvfb::waitWithEvents([&] {
            shot = server->grab();
            return quartersOnScreen(shot, area) == expected;
        });
        shot.save(xvfb::shotFolder() + "/" + step + ".png");
        return seen;
    }

    // The next frames have arrived with the new orientation.
    bool frameShows(const Quarters& expected)
    {
        return xvfb::waitWithEvents([&] {
            QMutexLocker lock(&window->frameMutex);
            return !window->displayFrame.isNull() && quartersOf(window->displayFrame) == expected;
        });
    }

    std::unique_ptr<Tavrenix> window;
};

}  // namespace

TEST_F(ViewScreen, EveryOperationPutsTheQuadrantsInPlace)
{
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    ASSERT_TRUE(shows(kUpright, "view_upright"));

    window->func_sideBarLeft_xuanzhuan_Right();
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(555, 0, 810, 1080));
    EXPECT_TRUE(shows({BottomLeft, TopLeft, BottomRight, TopRight}, "view_turned_right"));
    window->func_sideBarLeft_xuanzhuan_Left();
    window->func_sideBarLeft_xuanzhuan_Left();
    EXPECT_EQ(liveView().rotateAngle(), 270);
    EXPECT_TRUE(shows({TopRight, BottomRight, TopLeft, BottomLeft}, "view_turned_left"));
    window->func_sideBarLeft_xuanzhuan_Right();
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(240, 0, 1440, 1080));
    EXPECT_TRUE(shows(kUpright, "view_turned_back"));

    window->func_sideBarLeft_jingxiang_Hor();
    EXPECT_TRUE(shows({TopRight, TopLeft, BottomRight, BottomLeft}, "view_mirrored_left_right"));
    window->func_sideBarLeft_jingxiang_Hor();
    window->func_sideBarLeft_jingxiang_Ver();
    EXPECT_TRUE(shows({BottomLeft, BottomRight, TopLeft, TopRight}, "view_mirrored_top_bottom"));
    window->func_sideBarLeft_jingxiang_Ver();
    EXPECT_TRUE(shows(kUpright, "view_mirrored_back"));

    // At 265 percent the picture overflows the screen around its centre:
    // each quarter of the screen is one colour, edge to edge.
    ui()->horizontalSlider->setValue(20);
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->zoomPercent == 265; }));
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(-948, -891, 3816, 2862));
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_TRUE(shows(kUpright, "view_zoomed_265", screen));
    const QRect red = xvfb::matchingBox(
        server->grab(), screen, [](QRgb c) { return quadrantColourOf(c) == TopLeft; }, 8);
    EXPECT_LE(red.left(), 8);
    EXPECT_GE(red.right(), 950);
    ui()->horizontalSlider->setValue(1);
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return window->zoomPercent == 100; }));
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(240, 0, 1440, 1080));

    // Frozen, the screen keeps the picture while the frames turn over.
    window->func_sideBarLeft_dongjie();
    window->func_sideBarLeft_jingxiang_Ver();
    ASSERT_TRUE(frameShows({BottomLeft, BottomRight, TopLeft, TopRight}));
    EXPECT_TRUE(shows(kUpright, "view_frozen"));
    window->func_sideBarLeft_dongjie();
    EXPECT_TRUE(shows({BottomLeft, BottomRight, TopLeft, TopRight}, "view_unfrozen"));
    window->func_sideBarLeft_jingxiang_Ver();
}

// A 16:9 mode fills the whole screen; the demo camera puts the 4:3 picture
// in the middle of its frame, upright.
TEST_F(ViewScreen, WideModeFillsTheScreen)
{
    AppContext::writeSetting("root/resolution_teaching", "5");  // 1280 x 720
    window->func_stacked_widget_change(0);
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(shows(kUpright, "view_wide"));
    window->func_sideBarLeft_xuanzhuan_Right();
    EXPECT_EQ(ui()->view_bar->geometry(), QRect(658, 0, 603, 1080));
    EXPECT_TRUE(shows({BottomLeft, TopLeft, BottomRight, TopRight}, "view_wide_turned"));
}

namespace {

// The running program, clicked as a user clicks. Places on screen are where
// the bars put their buttons on a 1920 x 1080 screen.
class ViewClicks : public ScreenSuite {
protected:
    void SetUp() override
    {
        app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
        ASSERT_TRUE(app->writeSettings("[root]\nlanguage=0\nresolution_teaching=6\n"));  // 1024 x 768
        const QString picture = app->root() + "/quadrants.png";
        ASSERT_TRUE(quadrantPicture(QSize(1024, 768)).save(picture));
        app->setEnv("TAVRENIX_CAMERA_IMAGE", picture);
        cameraLog = app->root() + "/camera.log";
        app->setEnv("TAVRENIX_CAMERA_LOG", cameraLog);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();
        ASSERT_TRUE(shows(kUpright, kFourThreeView, "clicks_start"));
    }

    // A synchronous pointer move to where the pointer already is would wait
    // for ever: it comes from elsewhere first.
    void clickAt(int x, int y)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->displayName());
        tool.setProcessEnvironment(env);
        tool.start("xdotool", {"mousemove", "--sync", QString::number(x - 5), QString::number(y - 5)});
        ASSERT_TRUE(tool.waitForFinished(xvfb::kDefaultTimeoutMs));
        app->click(x, y);
    }

    bool shows(const Quarters& expected, const QRect& area, const QString& step)
    {
        QImage shot;
        const bool seen = xvfb::waitUntil([&] {
            shot = server->grab();
            return quartersOnScreen(shot, area) == expected;
        });
        shot.save(xvfb::shotFolder() + "/" + step + ".png");
        return seen;
    }

    bool cameraLogHas(const QByteArray& calls)
    {
        QByteArray seen;
        return xvfb::waitUntil([&] {
            seen += takeCameraLog(cameraLog);
            return seen.contains(calls);
        });
    }

    // The live view of a 4:3 picture below the top bar, and of a lying one.
    const QRect kFourThreeView{240, 64, 1440, 1016};
    const QRect kLyingView{555, 64, 810, 1016};

    std::unique_ptr<xvfb::App> app;
    QString cameraLog;
};

// The left bar's buttons: freeze, rotate, mirror at x 48, 240, 304 of the
// bar's row; the rotate and mirror panes open above their buttons.
constexpr int kLeftBarY = 1032;
constexpr int kFreezeX = 48;
constexpr int kRotateX = 240;
constexpr int kMirrorX = 304;
constexpr int kPaneButtonY = 944;
constexpr int kTurnRightX = 314;        // in the rotate pane
constexpr int kMirrorLeftRightX = 230;  // in the mirror pane

}  // namespace

TEST_F(ViewClicks, TurnMirrorAndFreezeByTheButtons)
{
    clickAt(kRotateX, kLeftBarY);
    clickAt(kTurnRightX, kPaneButtonY);
    EXPECT_TRUE(shows({BottomLeft, TopLeft, BottomRight, TopRight}, kLyingView, "clicks_turned_right"));
    clickAt(kMirrorX, kLeftBarY);  // the rotate pane closes, the mirror pane opens
    clickAt(kMirrorLeftRightX, kPaneButtonY);
    EXPECT_TRUE(shows({TopLeft, BottomLeft, TopRight, BottomRight}, kLyingView, "clicks_turned_mirrored"));

    // Frozen, the picture stays while the next mirror turns the frames.
    clickAt(kFreezeX, kLeftBarY);
    clickAt(kMirrorLeftRightX, kPaneButtonY);
    EXPECT_TRUE(shows({TopLeft, BottomLeft, TopRight, BottomRight}, kLyingView, "clicks_frozen"));
    clickAt(kFreezeX, kLeftBarY);
    EXPECT_TRUE(shows({BottomLeft, TopLeft, BottomRight, TopRight}, kLyingView, "clicks_unfrozen"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
}

// The tabs reopen the camera at each page's stored resolution, the present
// page comes back upright, and "Quit" in the quit question ends the
// program at once while frames flow.
TEST_F(ViewClicks, TabsReopenTheCameraAndQuitEndsTheProgram)
{
    takeCameraLog(cameraLog);
    clickAt(1080, 32);  // the scan tab
    EXPECT_TRUE(cameraLogHas("eCloseCamera 0\neOpenCamera 0 0\neSetResolution 0 1\nhSetVideoCB 0 1\n"))
        << app->log().toStdString();
    clickAt(840, 32);  // the present tab
    EXPECT_TRUE(cameraLogHas("eCloseCamera 0\neOpenCamera 0 0\neSetResolution 0 6\nhSetVideoCB 0 1\n"))
        << app->log().toStdString();
    EXPECT_TRUE(shows(kUpright, kFourThreeView, "clicks_back_on_present"));

    ASSERT_TRUE(quitquestion::ask(*server, *app)) << app->log().toStdString();
    clickAt(quitquestion::kQuit.x(), quitquestion::kQuit.y());
    EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
}
