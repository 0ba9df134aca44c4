// Screen recordings of a full-screen window on the offscreen platform.
#include "mediaprobe.h"
#include "movrel.h"
#include "recordingclock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The recording's clock is the test's, moved on as the test runs, so the
// recorded time does not follow the machine's load.
std::atomic<int64_t> g_nowUs{0};
constexpr int kStepMs = 20;

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

// Green, with a counter in the corner so consecutive grabs differ.
class Backdrop : public QWidget {
public:
    int ticks = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 200, 0));
        p.fillRect(QRect(10 + (ticks % 50) * 4, 10, 20, 20), Qt::white);
    }
};

}  // namespace

class MovrelScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    Backdrop backdrop_;

    // Runs the event loop, repainting the backdrop, for the given recording
    // time; returns it in seconds.
    double run(int ms)
    {
        for (int t = 0; t < ms; t += kStepMs) {
            ++backdrop_.ticks;
            backdrop_.update();
            QTest::qWait(kStepMs);
            g_nowUs += kStepMs * 1000;
        }
        return ms / 1000.0;
    }

private slots:
    void initTestCase()
    {
        movrel::setRecordingTimeSource([] { return g_nowUs.load(); });
        // Frameless and placed by hand: fullscreen needs a window manager.
        backdrop_.setWindowFlags(Qt::FramelessWindowHint);
        backdrop_.setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backdrop_));
    }

    void cleanup() { Movrel_ScreenCap_stop(); }

    void recordsTheScreenAtTheGivenSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("banded");  // black above and below a wide screen in a square
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QTest::newRow("screen size") << screen.width() << screen.height() << false;
        QTest::newRow("other shape") << 360 << 360 << true;
    }

    void recordsTheScreenAtTheGivenSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, banded);
        const QString file = dir_.filePath(QString("screen%1.mp4").arg(width));
        QCOMPARE(Movrel_ScreenCap_start(width, height, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        double recorded = run(700);
        Movrel_ScreenCap_pause();
        run(300);
        Movrel_ScreenCap_resume();
        Movrel_ScreenCap_mute();  // no sound chosen: harmless
        recorded += run(500);
        QCOMPARE(Movrel_ScreenCap_stop(), int(MOVREL_OK));

        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(video->width, width);
        QCOMPARE(video->height, height);
        QVERIFY2(video->frames >= 10 && video->frames <= 40, qPrintable(QString::number(video->frames)));
        QVERIFY2(qAbs(video->duration - recorded) < 0.05,
                 qPrintable(QString("%1 s recorded over %2 s").arg(video->duration).arg(recorded)));
        const QImage frame = decodeFrameAt(file, video->duration / 2);
        const QColor centre = frame.pixelColor(width / 2, height / 2);
        QVERIFY2(centre.green() > 150 && centre.red() < 60, qPrintable(centre.name()));
        if (banded) {
            const QColor band = frame.pixelColor(width / 2, 10);
            QVERIFY2(qMax(band.red(), qMax(band.green(), band.blue())) < 40, qPrintable(band.name()));
        }
    }

    void secondStartIsRefused()
    {
        const QString running = dir_.filePath("running.mp4");
        const QString refused = dir_.filePath("refused.mp4");
        QCOMPARE(Movrel_ScreenCap_start(320, 240, 30, -1, 1, local(running).constData()), int(MOVREL_OK));
        QCOMPARE(Movrel_ScreenCap_start(320, 240, 30, -1, 1, local(refused).constData()), int(MOVREL_BUSY));
        run(200);
        Movrel_ScreenCap_stop();
        QVERIFY(!QFileInfo::exists(refused));
        QVERIFY(probeMedia(running).stream("video"));
    }

    // Grabbing works only on the GUI thread; elsewhere the start says so.
    void startOffTheGuiThreadIsRefused()
    {
        const QString file = dir_.filePath("thread.mp4");
        int status = 0;
        std::thread other([&] { status = Movrel_ScreenCap_start(320, 240, 30, -1, 1, local(file).constData()); });
        other.join();
        QCOMPARE(status, int(MOVREL_NO_SCREEN));
        QVERIFY(!QFileInfo::exists(file));
    }

    void failedStartLeavesNoFile()
    {
        const QString file = dir_.filePath("missing/screen.mp4");
        QCOMPARE(Movrel_ScreenCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_PATH_UNWRITABLE));
        QVERIFY(!QFileInfo::exists(file));
        Movrel_ScreenCap_pause();
        Movrel_ScreenCap_stop();
    }
};

QTEST_MAIN(MovrelScreenTest)
#include "movrel_screen_qtest.moc"
