// Read-aloud in the running program on a 1920 x 1080 screen with the demo
// camera, as a user meets it: the tool bar's read-aloud button opens the
// dialog over the live picture, Play speaks (the progress bar runs), and
// Export Audio writes a WAV file into the save folder and closes the dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>

#include "screensuite.h"

namespace {

// The dialog's body, 960 x 588, stands in the middle of the screen.
const QPoint kTitle(700, 262);          // title bar, #309DBC
const QPoint kSpeedPanel(1300, 440);    // right panel, #F0F0F0
const QPoint kExportButton(1284, 794);  // #FFBD3B
const QPoint kPlayButton(1284, 524);
const QRect kProgressBar(1144, 470, 280, 24);
const QPoint kReadAloudButton(1120, 1032);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
}

bool dialogShown(const QImage& shot)
{
    return near(shot.pixel(kTitle), qRgb(0x30, 0x9D, 0xBC)) && near(shot.pixel(kSpeedPanel), qRgb(0xF0, 0xF0, 0xF0)) &&
           near(shot.pixel(kExportButton), qRgb(0xFF, 0xBD, 0x3B));
}

// How far the progress bar's blue part (the played part and the handle's
// ring, about 24 pixels at the start) reaches.
int progress(const QImage& shot)
{
    int reach = 0;
    for (int x = kProgressBar.left(); x <= kProgressBar.right(); ++x)
        for (int y = kProgressBar.top(); y <= kProgressBar.bottom(); ++y)
            if (near(shot.pixel(x, y), qRgb(0x00, 0x96, 0xD6)))
                reach = x - kProgressBar.left();
    return reach;
}

bool markersShown(const QImage& shot)
{
    return !xvfb::matchingBox(shot, shot.rect(), xvfb::isPureRed).isEmpty() &&
           !xvfb::matchingBox(shot, shot.rect(), xvfb::isPureGreen).isEmpty();
}

bool isPcmWav(const QString& path, double* seconds)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return false;
    const quint32 rate = qFromLittleEndian<quint32>(b.constData() + 24);
    const quint16 bits = qFromLittleEndian<quint16>(b.constData() + 34);
    *seconds = rate ? double(b.size() - 44) / (rate * bits / 8) : 0;
    return qFromLittleEndian<quint16>(b.constData() + 20) == 1 && bits == 16;
}

}  // namespace

using ReadAloudScreen = ScreenSuite;

TEST_F(ReadAloudScreen, ButtonOpensTheDialogThatPlaysAndExports)
{
    const xvfb::Server& screen = *server;
    xvfb::App app(screen, xvfb::programPath());
    ASSERT_TRUE(app.writeSettings("[root]\nlanguage=0\n"));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForWindow()) << app.log().toStdString();
    ASSERT_TRUE(xvfb::waitUntil([&] { return markersShown(screen.grab()); })) << app.log().toStdString();

    // A press that comes while the window still settles may be lost: press
    // again until the dialog shows (its modality stops further presses).
    ASSERT_TRUE(xvfb::waitUntil(
        [&] {
            if (dialogShown(screen.grab()))
                return true;
            app.click(kReadAloudButton.x(), kReadAloudButton.y());
            return false;
        },
        xvfb::kDefaultTimeoutMs, 2000))
        << app.log().toStdString();
    screen.grab("readaloud_dialog");

    app.click(kPlayButton.x(), kPlayButton.y());
    int reached = 0;
    const int start = progress(screen.grab());
    EXPECT_TRUE(xvfb::waitUntil([&] { return (reached = progress(screen.grab())) > start + 30; }))
        << start << " " << reached;
    screen.grab("readaloud_playing");

    app.click(kExportButton.x(), kExportButton.y());
    const QDir saveFolder(app.root() + "/home/Documents/VozuraroVuredo");
    QStringList wavs;
    // The file appears whole (it is written aside and renamed into place).
    ASSERT_TRUE(xvfb::waitUntil([&] {
        wavs = saveFolder.entryList({"*.wav"}, QDir::Files);
        return !wavs.isEmpty();
    })) << app.log().toStdString();
    double seconds = 0;
    EXPECT_TRUE(isPcmWav(saveFolder.filePath(wavs.first()), &seconds));
    // The demo page's ten lines take well over ten seconds to say.
    EXPECT_GT(seconds, 10.0);
    EXPECT_TRUE(xvfb::waitUntil([&] { return !dialogShown(screen.grab()); }));
    screen.grab("readaloud_exported");

    ASSERT_TRUE(app.close());
    EXPECT_EQ(app.waitForExit(), 0) << app.log().toStdString();
}
