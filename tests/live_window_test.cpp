// The running program on a 1920 x 1080 screen with the demo camera: the live
// picture upright, the camera unplugged and plugged back through the
// presence file, and a clean exit while frames flow.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "screensuite.h"

namespace {

const QString kLose = QStringLiteral("device lose------------------");
const QString kAdd = QStringLiteral("device add------------------");
// The stream's own end, which may tell of the loss before the count does.
const QString kEnded = QStringLiteral("camera stream ended");
const QString kOpened = QStringLiteral("2 open device");

struct Markers {
    QRect red, green, blue;
};

Markers findMarkers(const QImage& shot)
{
    return {xvfb::matchingBox(shot, shot.rect(), xvfb::isPureRed),
            xvfb::matchingBox(shot, shot.rect(), xvfb::isPureGreen),
            xvfb::matchingBox(shot, shot.rect(), xvfb::isPureBlue)};
}

// Red top-left, green top-right, blue bottom-left, as the camera sees them.
bool upright(const Markers& m)
{
    if (m.red.isEmpty() || m.green.isEmpty() || m.blue.isEmpty())
        return false;
    const QPoint r = m.red.center(), g = m.green.center(), b = m.blue.center();
    return g.x() > m.red.right() && std::abs(g.y() - r.y()) <= m.red.height() && b.y() > m.red.bottom() &&
           std::abs(b.x() - r.x()) <= m.red.width();
}

bool pictureShown(const xvfb::Server& server)
{
    return upright(findMarkers(server.grab()));
}

// The live picture's rectangle on screen, from its corner markers.
QRect pictureArea(const Markers& m)
{
    const int margin = 2 * m.red.width();
    return QRect(m.red.topLeft(), QPoint(m.green.right(), m.blue.bottom())).adjusted(-margin, -margin, margin, margin);
}

// The share of the screen's pixels outside an area that differ between two
// screenshots.
double differingShareOutside(const QImage& a, const QImage& b, const QRect& area)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* rx = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* ry = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            differ += (rx[col] != ry[col] && !area.contains(col, row)) ? 1 : 0;
    }
    return double(differ) / double(x.width() * x.height());
}

class LiveWindow : public ScreenSuite {
protected:
    // Starts the program with `cameras` plugged in and waits for its window.
    void launch(int cameras)
    {
        ASSERT_TRUE(server);
        app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
        app->setPresence(cameras);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();
    }

    // Closes the window the way a window manager does, while frames flow,
    // and expects a clean exit without any sanitizer report.
    void closeCleanly()
    {
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
        const QString log = app->log();
        EXPECT_FALSE(log.contains("AddressSanitizer") || log.contains("runtime error:")) << log.toStdString();
    }

    std::unique_ptr<xvfb::App> app;
};

}  // namespace

TEST_F(LiveWindow, PictureUprightThenClosesCleanly)
{
    launch(1);
    ASSERT_TRUE(xvfb::waitUntil([&] { return pictureShown(*server); })) << app->log().toStdString();
    const Markers m = findMarkers(server->grab("present_live"));
    EXPECT_TRUE(upright(m));
    closeCleanly();
}

TEST_F(LiveWindow, UnpluggedClearsThePictureUntilPluggedBack)
{
    launch(1);
    ASSERT_TRUE(xvfb::waitUntil([&] { return pictureShown(*server); })) << app->log().toStdString();
    const QImage before = server->grab("presence_before");
    const QRect picture = pictureArea(findMarkers(before));

    app->setPresence(0);
    ASSERT_TRUE(xvfb::waitUntil([&] { return app->countInLog(kLose) + app->countInLog(kEnded) > 0; }))
        << app->log().toStdString();
    // The picture goes; what the notice covers depends on the page layout.
    ASSERT_TRUE(xvfb::waitUntil([&] { return findMarkers(server->grab()).red.isEmpty(); })) << app->log().toStdString();
    server->grab("presence_unplugged");
    EXPECT_EQ(app->countInLog(kAdd), 0);

    app->setPresence(1);
    ASSERT_TRUE(app->waitForLog(kAdd)) << app->log().toStdString();
    ASSERT_TRUE(app->waitForLog(kOpened)) << app->log().toStdString();
    ASSERT_TRUE(xvfb::waitUntil([&] { return pictureShown(*server); })) << app->log().toStdString();
    // Back as it was: the notice gone, the controls enabled again; only the
    // picture's frame counter moves.
    QImage after;
    EXPECT_TRUE(xvfb::waitUntil([&] {
        after = server->grab();
        return differingShareOutside(before, after, picture) < 0.001;
    }));
    after.save(xvfb::shotFolder() + "/presence_back.png");
    EXPECT_EQ(app->countInLog(kLose) + app->countInLog(kEnded), 1) << "one loss, told once";
    closeCleanly();
}

// With two of the maker's cameras plugged in, pulling one keeps the picture
// of the other instead of claiming there is no camera.
TEST_F(LiveWindow, TwoCamerasToOneReopensTheOther)
{
    launch(2);
    ASSERT_TRUE(xvfb::waitUntil([&] { return pictureShown(*server); })) << app->log().toStdString();
    const QImage before = server->grab();

    app->setPresence(1);
    ASSERT_TRUE(app->waitForLog(kLose)) << app->log().toStdString();
    ASSERT_TRUE(app->waitForLog(kOpened)) << app->log().toStdString();
    ASSERT_TRUE(xvfb::waitUntil([&] { return pictureShown(*server); })) << app->log().toStdString();
    // Nothing but the picture's counter changed: no notice, no disabled controls.
    const QImage after = server->grab("two_to_one");
    EXPECT_LT(differingShareOutside(before, after, pictureArea(findMarkers(before))), 0.001);
    EXPECT_EQ(app->countInLog(kAdd), 0);
    closeCleanly();
}
