// The scan page on a 1920 x 1080 X server, with the window built in this
// process so the test can turn the page and the outline overlay on without
// relying on where the bars put their buttons: the shown copy is halved, the
// scan view on screen shows the upright picture with the page outlined, and
// the no-device notice comes and goes with the camera.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTest>

#include "appcontext.h"
#include "myvideo.h"
#include "scanstate.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "screensuite.h"

namespace {

int countMatching(const QImage& image, const QRect& area, bool (*match)(QRgb))
{
    const QImage rgb = image.copy(area).convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += match(rgb.pixel(x, y)) ? 1 : 0;
    return n;
}

// The notice's print, #231F20, with room for anti-aliasing.
bool isInk(QRgb c)
{
    return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70;
}

QString presencePath()
{
    return QDir::tempPath() + "/scan_page_presence";
}

void writePresence(int cameras)
{
    QFile file(presencePath() + ".part");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(cameras));
    file.close();
    ::rename(QFile::encodeName(presencePath() + ".part").constData(), QFile::encodeName(presencePath()).constData());
}

class ScanPageScreen : public InProcessScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        writePresence(1);
        qputenv("TAVRENIX_CAMERA_PRESENCE", QFile::encodeName(presencePath()));
        InProcessScreenSuite::SetUpTestSuite();
    }
};

}  // namespace

TEST_F(ScanPageScreen, HalvedPictureWithTheOutline)
{
    AppContext::instance()->loadFonts();
    AppContext::instance()->loadScreenGeometry();

    auto window = std::make_unique<Tavrenix>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), xvfb::kDefaultTimeoutMs));
    Ui_Tavrenix* ui = window->ui;
    auto frames = [&] {
        QMutexLocker lock(&window->frameMutex);
        return std::make_pair(window->displayFrame, window->rawFrame);
    };

    ui->stackedWidget->setCurrentIndex(1);
    scanPage().setScanOutlineShown(1);
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        const auto f = frames();
        return !f.second.isNull() && f.first.size() == f.second.size() / 2;
    }));

    const QRect view(ui->scan_video->mapToGlobal(QPoint(0, 0)), ui->scan_video->size());
    QImage shot;
    // Red appears as the outline's lines besides the red marker's corner.
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        shot = server->grab();
        return countMatching(shot, view, xvfb::isPureRed) > 3 * countMatching(shot, view, xvfb::isPureGreen);
    }));
    shot.save(xvfb::shotFolder() + "/scan_outline.png");
    const QRect green = xvfb::matchingBox(shot, view, xvfb::isPureGreen, 2);
    const QRect blue = xvfb::matchingBox(shot, view, xvfb::isPureBlue, 2);
    ASSERT_FALSE(green.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_GT(green.center().x(), view.center().x());  // top right
    EXPECT_LT(green.center().y(), view.center().y());
    EXPECT_LT(blue.center().x(), view.center().x());  // bottom left
    EXPECT_GT(blue.center().y(), view.center().y());

    scanPage().setScanOutlineShown(0);

    // Unplugged: the notice stands in the scan view where the picture was,
    // which now shows no picture at all.
    writePresence(0);
    ASSERT_TRUE(xvfb::waitWithEvents([&] { return ui->scan_notDevice_title->text() == "No Device Connected."; }));
    const QRect title(ui->scan_notDevice_title->mapToGlobal(QPoint(0, 0)), ui->scan_notDevice_title->size());
    ASSERT_TRUE(view.contains(title.center()));
    ASSERT_TRUE(xvfb::waitWithEvents([&] {
        shot = server->grab();
        return !xvfb::matchingBox(shot, title, isInk, 4).isEmpty() &&
               xvfb::matchingBox(shot, view, xvfb::isPureGreen, 2).isEmpty();
    }));
    shot.save(xvfb::shotFolder() + "/scan_nodevice.png");

    writePresence(1);
    const bool back = xvfb::waitWithEvents([&] {
        shot = server->grab();
        // A frame from after the return: the outline is off by now.
        const int green = countMatching(shot, view, xvfb::isPureGreen);
        return ui->scan_notDevice_title->isHidden() && green > 0 &&
               countMatching(shot, view, xvfb::isPureRed) < 2 * green;
    });
    shot.save(xvfb::shotFolder() + "/scan_back.png");
    ASSERT_TRUE(back) << "notice hidden " << ui->scan_notDevice_title->isHidden();
    // Closed while frames flow.
    window.reset();
}
