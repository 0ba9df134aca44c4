// The running program's present and scan pages on a 1920 x 1080 screen as a
// user sees them, with the demo camera showing a picture of four coloured
// quadrants: the bars in the skin colour with their icons, the live picture
// filling the view in its own shape, a real pointer's hover tip, and the
// scan view between its two bars.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "quadrants.h"
#include "screensuite.h"
#include "xvfbsession.h"

namespace {

const QRgb kSkin = qRgb(0x30, 0x9D, 0xBC);  // skin 0, the default

bool isPureYellow(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) <= 40;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

// Red top left, green top right, blue bottom left, yellow bottom right.
QString writeQuadrants(const QString& folder, QSize size)
{
    const QString path = folder + QString("/quadrants_%1x%2.png").arg(size.width()).arg(size.height());
    quadrantPicture(size).save(path);
    return path;
}

// The four quadrants' joint box on screen, found pixel by pixel.
QRect pictureBox(const QImage& shot, const QRect& area)
{
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    return xvfb::matchingBox(rgb, area, xvfb::isPureRed, 1) | xvfb::matchingBox(rgb, area, isPureYellow, 1);
}

class BarsScreen : public ScreenSuite {
protected:
    // Starts the program in English with the given settings and picture.
    void launch(const QString& settings, QSize pictureSize)
    {
        app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
        ASSERT_TRUE(app->writeSettings(("[root]\nlanguage=0\n" + settings).toUtf8()));
        app->setEnv("TAVRENIX_CAMERA_IMAGE", writeQuadrants(app->root(), pictureSize));
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();
    }

    void pointAt(int x, int y)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->displayName());
        tool.setProcessEnvironment(env);
        tool.start("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y)});
        ASSERT_TRUE(tool.waitForFinished(xvfb::kDefaultTimeoutMs));
    }

    // Waits until the screen shows the picture in the area and grabs it.
    QImage grabWhenPictureIn(const QRect& area, const QString& name)
    {
        QImage shot;
        const bool shown = xvfb::waitUntil([&] {
            shot = server->grab().convertToFormat(QImage::Format_RGB32);
            return !xvfb::matchingBox(shot, area, xvfb::isPureGreen, 4).isEmpty() &&
                   !xvfb::matchingBox(shot, area, isPureYellow, 4).isEmpty();
        });
        shot.save(xvfb::shotFolder() + "/" + name + ".png");
        EXPECT_TRUE(shown) << app->log().toStdString();
        return shot;
    }

    // Presses the scan tab until the scan page shows (a press that comes
    // while the window still settles may be lost; a second one does nothing).
    // The pointer leaves the tab first: a synchronous move to where the
    // pointer already is would wait for ever.
    void openScanPage()
    {
        const bool shown = xvfb::waitUntil(
            [&] {
                // The right bar's white header stands where the picture was.
                if (near(server->grab().pixel(1625, 70), qRgb(0xFF, 0xFF, 0xFF)))
                    return true;
                pointAt(1080, 300);
                app->click(1080, 32);
                return false;
            },
            xvfb::kDefaultTimeoutMs, 500);
        EXPECT_TRUE(shown) << app->log().toStdString();
    }

    void closeCleanly()
    {
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
    }

    // The bars of the present page: skin colour between the buttons, dark
    // buttons with light icons.
    void expectPresentBars(const QImage& shot)
    {
        EXPECT_TRUE(near(shot.pixel(400, 32), kSkin)) << "top bar";
        EXPECT_TRUE(near(shot.pixel(80, 1032), kSkin)) << "left side bar";
        EXPECT_TRUE(near(shot.pixel(832, 1032), kSkin)) << "tool bar";
        EXPECT_TRUE(near(shot.pixel(1840, 1032), kSkin)) << "right side bar";
        const struct {
            const char* name;
            QRect rect;
            QRgb background;
        } buttons[] = {
            {"freeze", {24, 1008, 48, 48}, qRgb(0, 0, 0)},
            {"rotate", {216, 1008, 48, 48}, qRgb(0, 0, 0)},
            {"snapshot", {776, 1008, 48, 48}, qRgb(0x23, 0x1F, 0x20)},
            {"read aloud", {1096, 1008, 48, 48}, qRgb(0x23, 0x1F, 0x20)},
            {"whiteboard", {1784, 1008, 48, 48}, qRgb(0x23, 0x1F, 0x20)},
        };
        for (const auto& b : buttons) {
            EXPECT_TRUE(near(shot.pixel(b.rect.left() + 6, b.rect.center().y()), b.background)) << b.name;
            EXPECT_GT(xvfb::countMatching(shot, b.rect.adjusted(8, 8, -8, -8), xvfb::isWhite), 20) << b.name << " icon";
        }
        // Settings, eye and update icons on the top bar.
        for (int x : {0, 64, 128})
            EXPECT_GT(xvfb::countMatching(shot, QRect(x + 16, 16, 32, 32), xvfb::isWhite), 10)
                << "top bar icon at " << x;
    }

    std::unique_ptr<xvfb::App> app;
};

}  // namespace

// A 4:3 mode: the picture 1440 x 1080 in the middle, the bars over it, the
// tip of the snapshot button under a real pointer, then the scan page.
TEST_F(BarsScreen, FourThreePictureBetweenTheBars)
{
    launch("resolution_teaching=6\n", QSize(1024, 768));
    const QImage shot = grabWhenPictureIn(QRect(240, 64, 1440, 900), "bars_present_4x3");
    const QRect picture = pictureBox(shot, shot.rect());
    EXPECT_EQ(picture.left(), 240);
    EXPECT_EQ(picture.right(), 1679);
    EXPECT_EQ(picture.top(), 64);  // the top bar covers the picture's top rows
    // The quadrants meet in the middle of the view.
    EXPECT_TRUE(xvfb::isPureRed(shot.pixel(955, 530)) && xvfb::isPureGreen(shot.pixel(965, 530)));
    EXPECT_TRUE(xvfb::isPureBlue(shot.pixel(955, 550)) && isPureYellow(shot.pixel(965, 550)));
    expectPresentBars(shot);

    // The picture has no white: white above the tool bar is the tip.
    const QRect aboveToolBar(700, 900, 200, 100);
    pointAt(800, 1032);
    QImage tip;
    EXPECT_TRUE(xvfb::waitUntil([&] {
        tip = server->grab().convertToFormat(QImage::Format_RGB32);
        return xvfb::countMatching(tip, aboveToolBar, xvfb::isWhite) > 500;
    }));
    tip.save(xvfb::shotFolder() + "/bars_hover_tip.png");
    pointAt(400, 500);
    EXPECT_TRUE(xvfb::waitUntil([&] { return xvfb::countMatching(server->grab(), aboveToolBar, xvfb::isWhite) == 0; }));

    // The scan page: its view (300, 77, 1320, 990) between the two bars.
    openScanPage();
    const QImage scan = grabWhenPictureIn(QRect(300, 77, 1320, 990), "bars_scan_4x3");
    const QRect scanPicture = pictureBox(scan, QRect(300, 64, 1320, 1016));
    EXPECT_EQ(scanPicture, QRect(300, 77, 1320, 990));
    EXPECT_TRUE(near(scan.pixel(150, 900), qRgb(0xF0, 0xF0, 0xF0))) << "left pane";
    EXPECT_GT(xvfb::countMatching(scan, QRect(1620, 64, 60, 64), [](QRgb c) { return qGray(c) < 80; }), 10)
        << "header icon";
    EXPECT_GT(xvfb::countMatching(scan, QRect(16, 64 + 76 + 58, 268, 48), [](QRgb c) { return qGray(c) < 80; }), 30)
        << "focus button icon and caption";
    closeCleanly();
}

// A 16:9 mode fills the whole present page; a 16:9 scan mode gets a 16:9
// scan view.
TEST_F(BarsScreen, SixteenNinePictureFillsThePage)
{
    launch("resolution_scan=3\n", QSize(1280, 720));
    const QImage shot = grabWhenPictureIn(QRect(0, 64, 1920, 900), "bars_present_16x9");
    EXPECT_EQ(pictureBox(shot, shot.rect()), QRect(0, 64, 1920, 1016));
    expectPresentBars(shot);

    openScanPage();
    // (300, 64, 1320, 1016) filled at 16:9: 1312 x 738, centred.
    const QImage scan = grabWhenPictureIn(QRect(304, 203, 1312, 738), "bars_scan_16x9");
    EXPECT_EQ(pictureBox(scan, QRect(300, 64, 1320, 1016)), QRect(304, 203, 1312, 738));
    closeCleanly();
}
