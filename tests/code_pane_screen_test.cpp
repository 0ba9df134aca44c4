// The running program's code pane and scan view controls on a 1920 x 1080
// screen as a user works them with a real pointer and keyboard: the demo
// camera shows a sheet with a QR code and an EAN-13 code; QR mode shows the
// link with its button and the viewfinder dims the view around its window,
// barcode mode shows the digits without the button; a turn stands the view
// upright, the viewfinder follows it, and the arrow keys zoom in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "code_pictures.h"
#include "screensuite.h"

namespace {

using codetest::Code;
using codetest::Symbology;

// Where the widgets stand on a 1920 x 1080 screen: the bars are 300 wide
// below the 64 high top bar, the right bar's pane starts below its header.
const QPoint kScanTab(1080, 32);
const QPoint kCodeHeader(1770, 160);
const QPoint kQrMode(1705, 168);
const QPoint kBarcodeMode(1835, 168);
const QPoint kScanButton(1770, 1040);
const QPoint kTurnRight(220, 474);
const QPoint kZoomHandle(24, 348);
const QRect kResultText(1636, 820, 268, 100);
const QRect kOpenLink(1636, 952, 268, 48);
const QRect kView(300, 77, 1320, 990);         // 4:3 between the bars
const QRect kFrame(710, 397, 500, 350);        // the viewfinder's window, centred
const QRect kUprightView(579, 64, 762, 1016);  // 3:4 after the turn

bool isInk(QRgb c)
{
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool isBright(QRgb c)
{
    return qGray(c) > 200;
}

bool isAmber(QRgb c)  // the open-link button's border
{
    return qRed(c) > 230 && qGreen(c) > 160 && qGreen(c) < 215 && qBlue(c) < 100;
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
}

int count(const QImage& shot, const QRect& area, bool (*match)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

class CodePaneScreen : public ScreenSuite {
protected:
    std::unique_ptr<xvfb::App> app;

    void xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->displayName());
        tool.setProcessEnvironment(env);
        tool.start("xdotool", arguments);
        ASSERT_TRUE(tool.waitForFinished(xvfb::kDefaultTimeoutMs));
    }

    // A synchronous move to where the pointer already is would wait for
    // ever: the pointer steps aside first.
    void press(QPoint at)
    {
        xdotool({"mousemove", QString::number(at.x() + 30), QString::number(at.y() + 7)});
        app->click(at.x(), at.y());
    }

    // Presses until the screen shows what the press leads to (a press that
    // comes while the window still settles may be lost).
    bool pressUntil(QPoint at, const std::function<bool(const QImage&)>& shown)
    {
        return xvfb::waitUntil(
            [&] {
                if (shown(server->grab().convertToFormat(QImage::Format_RGB32)))
                    return true;
                press(at);
                return false;
            },
            xvfb::kDefaultTimeoutMs, 500);
    }

    QImage grabWhen(const std::function<bool(const QImage&)>& shown, const QString& name)
    {
        QImage shot;
        const bool ok = xvfb::waitUntil([&] {
            shot = server->grab().convertToFormat(QImage::Format_RGB32);
            return shown(shot);
        });
        shot.save(xvfb::shotFolder() + "/" + name + ".png");
        EXPECT_TRUE(ok) << name.toStdString() << "\n" << app->log().toStdString();
        return shot;
    }
};

TEST_F(CodePaneScreen, CodesAreReadAndTheViewControlsAct)
{
    app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
    ASSERT_TRUE(app->writeSettings("[root]\nlanguage=0\n"));  // English
    const QString sheet = app->root() + "/sheet.png";
    const Code qr{Symbology::Qr, "https://example.org/lesson/7"};
    const Code ean{Symbology::Ean13, "590123412345"};
    ASSERT_TRUE(codetest::sheetWith({qr, ean}).save(sheet));
    app->setEnv("TAVRENIX_CAMERA_IMAGE", sheet);
    ASSERT_TRUE(app->start());
    ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();

    // The right bar's white header stands where the live picture was.
    ASSERT_TRUE(pressUntil(kScanTab, [](const QImage& s) { return near(s.pixel(1625, 70), qRgb(255, 255, 255)); }));
    // The code pane opens on QR mode, its button in the accent colour. One
    // press only: the open pane puts its Barcode button where the header was,
    // so a second press made while the screen lags would switch the mode.
    press(kCodeHeader);
    ASSERT_TRUE(xvfb::waitUntil([&] {
        return near(server->grab().convertToFormat(QImage::Format_RGB32).pixel(kQrMode), qRgb(0, 0x96, 0xD6));
    })) << app->log().toStdString();

    press(kScanButton);
    const QImage qrShot = grabWhen(
        [](const QImage& s) {
            return count(s, kResultText, isInk) > 50 && count(s, kOpenLink, isAmber) > 100 &&
                   count(s, kView, isInk) > 2000;  // the symbols, dimmed or not
        },
        "code_pane_qr");
    // Dimmed all around the window, the sheet's paper bright inside it.
    EXPECT_EQ(count(qrShot, QRect(kView.x(), kView.y(), kView.width(), kFrame.y() - kView.y() - 2), isBright), 0);
    EXPECT_GT(count(qrShot, kFrame, isBright), kFrame.width() * kFrame.height() / 2);

    press(kBarcodeMode);
    press(kScanButton);
    grabWhen([](const QImage& s) { return count(s, kResultText, isInk) > 50 && count(s, kOpenLink, isAmber) == 0; },
             "code_pane_barcode");
    EXPECT_EQ(app->countInLog("example.org"), 0) << "decoded text in the log";

    // Upright after the turn, with the page's own grey beside the view where
    // the lying view was: the viewfinder went with the view.
    press(kTurnRight);
    press(kZoomHandle);
    for (int i = 0; i < 4; ++i)
        xdotool({"key", "Right"});
    grabWhen(
        [](const QImage& s) {
            return near(s.pixel(400, 570), qRgb(0xE6, 0xE6, 0xE6)) &&
                   near(s.pixel(1500, 570), qRgb(0xE6, 0xE6, 0xE6)) && count(s, kUprightView, isInk) > 2000;
        },
        "scan_view_controls");

    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
}

}  // namespace
