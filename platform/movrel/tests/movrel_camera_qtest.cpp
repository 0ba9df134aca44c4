// Camera recordings from synthetic frames, read back with ffprobe and ffmpeg.
#include "framefeeder.h"
#include "mediaprobe.h"
#include "movrel.h"
#include "recording.h"
#include "recordingclock.h"
#include "fullfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The recording's clock is the test's: each frame fed moves it one frame
// time on, and feeds wait for the encoder, so what is recorded does not
// follow the machine's load.
constexpr int64_t kFrameUs = 33333;
// Atomic because the recording's clock may read it on another thread, and the racing test moves it
// from its camera thread. It is not set back between tests, so only differences from a start mean
// anything.
std::atomic<int64_t> g_nowUs{0};
// In seconds, a little more than one frame time of 0.033333.
constexpr double kDurationSlack = 0.04;
constexpr int kWaitMs = 60000;  // bound only: waits end as soon as their condition holds

// Feeds count frames of 30 a second; returns their recording time in seconds.
double feed(int count, const std::function<void(int index)>& deliver)
{
    for (int i = 0; i < count; ++i) {
        deliver(i);
        // Moved on after the delivery, so the first frame is stamped with the time the feed began
        // and frame i comes i * 33333 microseconds later.
        g_nowUs += kFrameUs;
    }
    // 30 frames give 30 * 33333 / 1e6 = 0.99999 seconds.
    return count * kFrameUs / 1e6;
}

// Gives the bytes the system uses for file names. Callers pass constData() of the temporary
// straight into a call, which is valid because the temporary lives until the whole statement ends.
QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

// writrDate is told no size here, so width and height must be those the recording was started
// with; other values would make it read the buffer wrongly.
void feedAtStartSize(int count, int width, int height, const QColor& colour)
{
    feed(count, [&](int i) {
        SyntheticFrame f = makeFrame(width, height, colour, i);
        Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
    });
}

}  // namespace

// The tests share one camera recording, one clock and one temporary folder, so each must leave no
// recording running and use file names of its own. A function ending in _data supplies the rows
// for the test of the same name.
class MovrelCameraTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Only joins the names: nothing is created, and a missing subfolder stays missing.
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase()
    {
        // Has to come before the first start, as a new source counts only for recordings started
        // after it.
        movrel::setRecordingTimeSource([] { return g_nowUs.load(); });
        // The queue holds 8 frames. Without waiting, a feed of 30 could push out the oldest ones
        // and the exact frame counts below would not hold.
        movrel::setFeedsWaitForEncoder(true);
    }

    // Runs after failed tests too. A failing check returns from its test at once, and a recording
    // left running would make the next start answer MOVREL_BUSY. With none running, the stop
    // changes nothing.
    void cleanup() { Movrel_VideoCap_stop(); }

    void recordsFramesAtTheStartSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expectedWidth");
        QTest::addColumn<int>("expectedHeight");
        QTest::newRow("plain") << "plain.mp4" << 320 << 240 << 320 << 240;
        // The colour planes are half size: an odd size is rounded up, and
        // writrDate still reads rows of the odd width.
        QTest::newRow("odd size") << "odd.mp4" << 321 << 241 << 322 << 242;
        // The name also has a space in it, and goes through the same byte encoding as the others.
        QTest::newRow("non-ASCII path") << QString::fromUtf8("录像 文件.mp4") << 320 << 240 << 320 << 240;
    }

    void recordsFramesAtTheStartSize()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, expectedWidth);
        QFETCH(int, expectedHeight);
        const QString file = path(name);
        QCOMPARE(Movrel_VideoCap_start(width, height, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        const int frames = 30;
        double wall = feed(frames, [&](int i) {
            SyntheticFrame f = makeFrame(width, height, Qt::darkGreen, i);
            Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
        });
        // The file is complete only once the stop has returned, so it is probed after that.
        QCOMPARE(Movrel_VideoCap_stop(), int(MOVREL_OK));

        const MediaInfo info = probeMedia(file);
        QVERIFY(info.readable);
        QCOMPARE(info.streams.size(), 1);  // audio index -1: no sound track
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(video->codec, QString("h264"));
        QCOMPARE(video->width, expectedWidth);
        QCOMPARE(video->height, expectedHeight);
        QCOMPARE(video->frameRate, QString("30/1"));
        // Exact, because the feeds wait for room and each frame comes one full frame time after
        // the last, so none is dropped.
        QCOMPARE(video->frames, frames);
        QVERIFY2(qAbs(video->duration - wall) < kDurationSlack,
                 qPrintable(QString("%1 s recorded over %2 s").arg(video->duration).arg(wall)));
        // A rows-misread picture would not keep the plain colour in its middle.
        const QImage first = decodeFrameAt(file, 0);
        // For the odd size the decoded picture is 322 by 242, so this reads column 241 of row 121.
        const QColor middle = first.pixelColor(first.width() * 3 / 4, first.height() / 2);
        // Qt's dark green is 0, 128, 0; the limits leave room for what lossy encoding changes.
        QVERIFY2(middle.green() > 100 && middle.red() < 40 && middle.blue() < 40, qPrintable(middle.name()));
    }

    // Names are file names, never other kinds of output.
    void nameThatLooksLikeAProtocolIsAFile()
    {
        // The name must be relative to look like a protocol, so the test moves into the temporary
        // folder to have the file land there.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        // Kept and compared only after the old folder is back: a failing check returns at once and
        // would leave later tests in the wrong folder.
        const int status = Movrel_VideoCap_start(64, 48, 30, -1, 1, "pipe:1");
        feedAtStartSize(5, 64, 48, Qt::gray);
        Movrel_VideoCap_stop();
        QDir::setCurrent(previous);
        QCOMPARE(status, int(MOVREL_OK));
        QVERIFY(probeMedia(path("pipe:1")).stream("video"));
    }

    void qualityRaisesTheBitRate()
    {
        qint64 sizes[3] = {0, 0, 0};
        for (int quality = 0; quality < 3; ++quality) {
            const QString file = path(QString("quality%1.mp4").arg(quality));
            QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, quality, local(file).constData()), int(MOVREL_OK));
            std::mt19937 rng(11);  // the same detailed pictures for each quality
            feed(15, [&](int) {
                // Rows have no padding: 320 * 240 * 3 = 230400 bytes. Random bytes compress badly,
                // so the file size follows the quality rather than the picture.
                QByteArray bgr(320 * 240 * 3, '\0');
                for (char& c : bgr)
                    c = char(rng() & 0xff);
                Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(bgr.data()), 0, 0, 0);
            });
            // Sizes are compared only between completed files, so the stop comes before the size
            // is read.
            Movrel_VideoCap_stop();
            sizes[quality] = QFileInfo(file).size();
        }
        QVERIFY2(sizes[0] < sizes[1] && sizes[1] < sizes[2],
                 qPrintable(QString("%1 %2 %3").arg(sizes[0]).arg(sizes[1]).arg(sizes[2])));
    }

    void pauseLeavesOutThePausedTime()
    {
        const QString file = path("paused.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        // Earlier tests have already moved the clock, so the elapsed time is counted from here.
        const int64_t startUs = g_nowUs;
        feedAtStartSize(15, 320, 240, Qt::red);
        Movrel_VideoCap_pause();
        // The test clock runs on through these 15 frames while the recording's clock stands still,
        // and each of the frames is refused.
        const double paused = feed(15, [&](int i) {
            SyntheticFrame f = makeFrame(320, 240, Qt::blue, i);
            Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
        });
        Movrel_VideoCap_resume();
        feedAtStartSize(15, 320, 240, Qt::red);
        // 45 frames were fed, so this is 45 * 33333 / 1e6 = 1.499985 seconds. Less the paused
        // 0.499995 that leaves 0.99999, the length expected of the video.
        const double wall = (g_nowUs - startUs) / 1e6;
        Movrel_VideoCap_stop();

        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(video->frames, 30);
        QVERIFY2(
            qAbs(video->duration - (wall - paused)) < kDurationSlack,
            qPrintable(QString("%1 s recorded, %2 s wall, %3 s paused").arg(video->duration).arg(wall).arg(paused)));
        // No blue frame from the pause made it in.
        for (double t : {0.2, 0.45, 0.55, 0.8}) {
            // The resumed part begins at about 0.5 seconds. 0.45 and 0.55 look closely on both
            // sides of that seam, where a frame from the pause would show.
            const QColor c = decodeFrameAt(file, t).pixelColor(300, 120);
            QVERIFY2(c.red() > 150 && c.blue() < 80, qPrintable(QString("%1 at %2 s").arg(c.name()).arg(t)));
        }
    }

    // A quarter turn of the camera mid-recording: the picture keeps its shape
    // inside the recording's frame, with black beside it.
    void frameOfAnotherSizeIsFittedNotGarbled()
    {
        const QString file = path("turned.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        feed(10, [&](int i) {
            SyntheticFrame f = makeFrame(320, 240, Qt::red, i);
            Movrel_VideoCap_writeFrame(reinterpret_cast<const unsigned char*>(f.bgr.constData()), f.width, f.height,
                                       f.bytesPerLine);
        });
        feed(10, [&](int i) {
            SyntheticFrame f = makeFrame(240, 320, Qt::blue, i, 4);  // rows longer than the pixels
            Movrel_VideoCap_writeFrame(reinterpret_cast<const unsigned char*>(f.bgr.constData()), f.width, f.height,
                                       f.bytesPerLine);
        });
        Movrel_VideoCap_stop();

        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(video->width, 320);
        QCOMPARE(video->height, 240);
        QVERIFY(video->frames >= 18);
        const QImage before = decodeFrameAt(file, 0);
        QVERIFY(before.pixelColor(250, 120).red() > 150);
        // Shortly before the end rather than at it, where there may be no frame to decode. The
        // blue pictures start at about 0.333 seconds of 0.667, so this is well inside them.
        const QImage after = decodeFrameAt(file, video->duration - 0.05);
        // A 240 by 320 picture fits the height of 240 at a scale of 0.75, which makes it 180 wide.
        // Centred in 320 columns it leaves 70 on each side and covers columns 70 to 249, so column
        // 200 lies inside while 20 and 300 lie in the black.
        const QColor inside = after.pixelColor(200, 120);
        const QColor beside = after.pixelColor(20, 120);
        const QColor besideRight = after.pixelColor(300, 120);
        QVERIFY2(inside.blue() > 150 && inside.red() < 80, qPrintable(inside.name()));
        QVERIFY2(qMax(beside.red(), qMax(beside.green(), beside.blue())) < 40, qPrintable(beside.name()));
        QVERIFY2(qMax(besideRight.red(), qMax(besideRight.green(), besideRight.blue())) < 40,
                 qPrintable(besideRight.name()));
    }

    void secondRecordingAfterStop()
    {
        // The second round shows that a stop frees the slot: otherwise its start would answer
        // MOVREL_BUSY.
        for (const char* name : {"first.mp4", "second.mp4"}) {
            const QString file = path(name);
            QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
            feedAtStartSize(10, 320, 240, Qt::gray);
            Movrel_VideoCap_stop();
            const auto video = probeMedia(file).stream("video");
            QVERIFY2(video && video->frames >= 8, name);
        }
    }

    // The camera thread may be inside a feed while the GUI thread stops.
    void framesDuringAndAfterStopAreDropped()
    {
        const QString file = path("racing.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        // Both are shared with the camera thread, which reads one and counts up the other, hence
        // atomic.
        std::atomic<bool> feeding{true};
        std::atomic<int> fed{0};
        std::thread camera([&] {
            for (int i = 0; feeding; ++i) {
                SyntheticFrame f = makeFrame(320, 240, Qt::gray, i);
                Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
                // Stamped at the same clock time as the frame before it, as the clock moves only
                // after both. A row is 320 * 3 = 960 bytes.
                Movrel_VideoCap_writeFrame(reinterpret_cast<const unsigned char*>(f.bgr.constData()), 320, 240, 960);
                g_nowUs += kFrameUs;
                ++fed;
                std::this_thread::yield();
            }
        });
        // Stopped while frames come, and frames still come after the stop.
        QVERIFY(QTest::qWaitFor([&] { return fed >= 10; }, kWaitMs));
        Movrel_VideoCap_stop();
        // Taken right after the stop and compared again once more frames have been fed: an equal
        // size shows that the late ones never reached the file.
        const qint64 sizeAtStop = QFileInfo(file).size();
        const int fedAtStop = fed;
        // Kept instead of checked here, since a failing check would return before the join, and
        // destroying a thread that is still joinable ends the process.
        const bool fedAfterStop = QTest::qWaitFor([&] { return fed >= fedAtStop + 10; }, kWaitMs);
        feeding = false;
        camera.join();
        QVERIFY(fedAfterStop);
        // With no recording running even a null picture must be harmless.
        Movrel_VideoCap_writrDate(nullptr, 0, 0, 0);

        QCOMPARE(QFileInfo(file).size(), sizeAtStop);
        const MediaInfo info = probeMedia(file);
        QVERIFY(info.readable);
        QVERIFY(info.stream("video") && info.stream("video")->frames > 0);
    }

    void failedStartLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("status");
        QTest::newRow("empty path") << QString() << 320 << 240 << 30 << int(MOVREL_BAD_ARGUMENT);
        // A start does not create missing folders.
        QTest::newRow("missing folder") << "missing/x.mp4" << 320 << 240 << 30 << int(MOVREL_PATH_UNWRITABLE);
        QTest::newRow("zero width") << "w0.mp4" << 0 << 240 << 30 << int(MOVREL_BAD_ARGUMENT);
        QTest::newRow("negative height") << "hneg.mp4" << 320 << -2 << 30 << int(MOVREL_BAD_ARGUMENT);
        QTest::newRow("zero rate") << "fps0.mp4" << 320 << 240 << 0 << int(MOVREL_BAD_ARGUMENT);
        // The numbers are positive and pass as arguments, so this failure comes later than the
        // others, from the encoder, and has its own status.
        QTest::newRow("size the encoder refuses") << "huge.mp4" << 20000 << 16 << 30 << int(MOVREL_ENCODER_FAILED);
    }

    void failedStartLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, fps);
        QFETCH(int, status);
        // path() with an empty name would give the temporary folder itself, which is a different
        // case, so the empty name is passed on as it is.
        const QString file = name.isEmpty() ? QString() : path(name);
        QCOMPARE(Movrel_VideoCap_start(width, height, fps, -1, 1, local(file).constData()), status);
        if (!file.isEmpty())
            QVERIFY(!QFileInfo::exists(file));
        // Nothing is left running: frames go nowhere and the next start works.
        Movrel_VideoCap_writrDate(nullptr, 0, 0, 0);
        // Named after the row, with its spaces replaced: "zero width" gives after-zero-width.mp4.
        // Each row thus starts a file of its own.
        const QString next = path("after-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".mp4");
        // A failed start that still held the slot would show here as MOVREL_BUSY.
        QCOMPARE(Movrel_VideoCap_start(64, 48, 30, -1, 1, local(next).constData()), int(MOVREL_OK));
        Movrel_VideoCap_stop();
    }

    void folderInPlaceOfFileIsRefused()
    {
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(dir_.path()).constData()),
                 int(MOVREL_PATH_UNWRITABLE));
        // The refused start must not clean up what was at the path before it.
        QVERIFY(QFileInfo(dir_.path()).isDir());
    }

    void startWhileRecordingIsRefused()
    {
        const QString running = path("running.mp4");
        const QString refused = path("refused.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(running).constData()), int(MOVREL_OK));
        // Refused before its path is touched, so no file appears there, and the running recording
        // keeps its own size and goes on taking frames.
        QCOMPARE(Movrel_VideoCap_start(640, 480, 30, -1, 1, local(refused).constData()), int(MOVREL_BUSY));
        QVERIFY(!QFileInfo::exists(refused));
        feedAtStartSize(10, 320, 240, Qt::gray);
        Movrel_VideoCap_stop();
        const auto video = probeMedia(running).stream("video");
        QVERIFY(video);
        QCOMPARE(video->width, 320);
        QVERIFY(video->frames >= 8);
    }

    // Its folder deleted or renamed, or the file itself moved or replaced,
    // while recording: the stop does not call the file saved, and removes
    // nothing that the path names now.
    void fileNoLongerAtItsPathIsNotSaved_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("folder deleted") << "delete folder";
        QTest::newRow("folder renamed") << "rename folder";
        QTest::newRow("file deleted") << "delete file";
        QTest::newRow("file replaced") << "replace file";
    }

    void fileNoLongerAtItsPathIsNotSaved()
    {
        QFETCH(QString, change);
        const QString folder = path("gone");
        const QString moved = path("moved");
        // The rows share both folder names, so what the row before left is cleared first. A
        // leftover target folder would make the rename fail.
        QDir(folder).removeRecursively();
        QDir(moved).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/talk.mp4";
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        feedAtStartSize(10, 320, 240, Qt::gray);
        if (change == "delete folder") {
            // POSIX systems let a file be deleted or renamed while it is open, and whoever has it
            // open can go on writing. The loss therefore has to be noticed by looking at the path.
            QVERIFY(QDir(folder).removeRecursively());
        } else if (change == "rename folder") {
            QVERIFY(QDir().rename(folder, moved));
        } else if (change == "delete file") {
            QVERIFY(QFile::remove(file));
        } else {
            QVERIFY(QFile::remove(file));
            QFile other(file);
            // The file object closes at the end of this block, so the replacement's content is
            // written out before the recording stops.
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("someone else's") > 0);
        }
        feedAtStartSize(5, 320, 240, Qt::gray);
        QCOMPARE(Movrel_VideoCap_stop(), int(MOVREL_FILE_GONE));
        if (change == "rename folder")
            QVERIFY(probeMedia(moved + "/talk.mp4").stream("video"));  // whole where it went
        if (change == "replace file") {
            // Unchanged content shows that the stop neither deleted nor overwrote the file that
            // has taken the path.
            QFile other(file);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("someone else's"));
        }
    }

    // Quitting with a recording running leaves a complete, playable file.
    void quittingCompletesTheRecording()
    {
        const QString file = path("quit.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        feedAtStartSize(10, 320, 240, Qt::gray);
        // Fires only once the event loop runs; a direct quit() before exec() would have no effect.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // No stop is called before the file is probed: it has to be complete by the time exec()
        // returns.
        qApp->exec();
        const auto video = probeMedia(file).stream("video");
        QVERIFY(video);
        QVERIFY(video->frames >= 8);
    }

    void controlsWithoutRecordingDoNothing()
    {
        // The folder already holds files of earlier tests, so their number is compared rather than
        // expected to be zero.
        const int filesBefore = QDir(dir_.path()).entryList(QDir::Files).size();
        Movrel_VideoCap_pause();
        Movrel_VideoCap_resume();
        Movrel_VideoCap_mute();
        Movrel_VideoCap_unmute();
        Movrel_VideoCap_stop();
        Movrel_VideoCap_stop();
        SyntheticFrame f = makeFrame(64, 48, Qt::gray, 0);
        Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).size(), filesBefore);
    }

    // Machines without a sound server report an unnamed input that cannot
    // open; the list leaves it out, so such a machine lists none.
    void audioListHasOnlyNamedInputs()
    {
        Movrel_Audio_init();
        for (int i = 0; i < Movrel_Audio_Count(); ++i)
            QVERIFY(!Movrel_Audio_getName(i).empty());
        Movrel_Audio_uninit();
    }

    // An input index past the list records without sound.
    void missingInputRecordsWithoutSound()
    {
        Movrel_Audio_init();
        // Valid positions run from 0 to inputs - 1, so the count itself is the first one past the
        // list. On a machine without inputs that is 0.
        const int inputs = Movrel_Audio_Count();
        Movrel_Audio_uninit();
        const QString file = path("nosound.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, inputs, 1, local(file).constData()), int(MOVREL_OK));
        feedAtStartSize(10, 320, 240, Qt::gray);
        Movrel_VideoCap_stop();
        const MediaInfo info = probeMedia(file);
        QVERIFY(info.stream("video"));
        QVERIFY(!info.stream("audio"));
    }

    void fullDiskEndsTheRecordingAndLeavesNoFile_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A disk that fills up mid-recording: the recording takes no more
    // frames, its status and the stop say why, and no cut-off file is left.
    void fullDiskEndsTheRecordingAndLeavesNoFile()
    {
        QFETCH(FullDiskWay, way);
        // The limit is 524288 bytes, a little over two unencoded frames of 230400 bytes, so the
        // encoded noise soon goes past it.
        FullFolder full(way, 512 * 1024);
        // A machine that cannot set up this kind of full disk skips the row with the reason
        // instead of failing it.
        if (full.path().isEmpty())
            QSKIP(qPrintable(full.whyNot()));
        const QString file = full.path() + "/full.mp4";
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 2, local(file).constData()), int(MOVREL_OK));
        QCOMPARE(Movrel_VideoCap_status(), int(MOVREL_OK));
        std::mt19937 rng(5);  // noise does not compress: the disk fills in a few dozen frames
        QByteArray bgr(320 * 240 * 3, '\0');
        // 150 frames are far more than fit. Once writing has failed the rest are refused, so the
        // feed still runs to its end although it waits for room.
        feed(150, [&](int) {
            for (char& c : bgr)
                c = char(rng() & 0xff);
            Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(bgr.data()), 0, 0, 0);
        });
        // Told while it runs, so the program can end it at once.
        QTRY_COMPARE_WITH_TIMEOUT(Movrel_VideoCap_status(), int(MOVREL_DISK_FULL), kWaitMs);
        QCOMPARE(Movrel_VideoCap_stop(), int(MOVREL_DISK_FULL));
        QCOMPARE(full.files(), QStringList());
        // A stop empties the slot even when it reports a failure, so the status no longer speaks
        // of the failed recording.
        QCOMPARE(Movrel_VideoCap_status(), int(MOVREL_NOT_RECORDING));
    }

    void stopSaysWhenNothingWasKept()
    {
        const QString file = path("noframes.mp4");
        QCOMPARE(Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()), int(MOVREL_OK));
        // The recording ran without error but got no picture. That counts as nothing saved, and
        // the file is removed.
        QCOMPARE(Movrel_VideoCap_stop(), int(MOVREL_NO_FRAMES));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(Movrel_VideoCap_stop(), int(MOVREL_NOT_RECORDING));
    }

    // A crash or a power cut mid-recording: what was written up to then plays.
    void killedRecordingPlaysUpToTheCut()
    {
        const QString file = path("killed.mp4");
        // Only the calling thread lives on in a forked child, so the recording and its threads are
        // started after the fork, inside the child.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // The child leaves by _exit() or a signal and never returns: returning would run the
        // remaining tests a second time and delete the temporary folder the parent still needs.
        if (child == 0) {
            if (Movrel_VideoCap_start(320, 240, 30, -1, 1, local(file).constData()) != MOVREL_OK)
                _exit(1);
            // Two key frames' worth and more, until a first part is on disk.
            for (int i = 0; i < 600; ++i) {
                SyntheticFrame f = makeFrame(320, 240, Qt::darkGreen, i);
                Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
                // Moves the child's own copy of the clock; the parent's stays where it was.
                g_nowUs += kFrameUs;
                // SIGKILL cannot be caught, so nothing gets to complete the file. At frame 131
                // about 4.4 seconds have been recorded, and the size shows that encoded data has
                // reached the disk.
                if (i > 130 && QFileInfo(file).size() > 20000)
                    ::raise(SIGKILL);
            }
            // Reached only if the file never grew enough. Like the exit with 1 after a failed
            // start, it fails the signal check in the parent, and the printed status tells the two
            // apart.
            _exit(2);
        }
        int status = 0;
        // Waiting first makes sure the child is dead and the file no longer changes when it is
        // probed.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
        const MediaInfo info = probeMedia(file);
        QVERIFY(info.readable);
        const auto video = info.stream("video");
        QVERIFY(video);
        // 60 frames are two seconds of recording, so the picture checked next, at 1.0 seconds,
        // lies within what was kept.
        QVERIFY2(video->frames >= 60, qPrintable(QString::number(video->frames)));
        const QColor middle = decodeFrameAt(file, 1.0).pixelColor(240, 120);
        QVERIFY2(middle.green() > 100 && middle.red() < 40, qPrintable(middle.name()));
    }
};

// Supplies main() with the application object that qApp refers to in the quit test. The moc file
// is included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(MovrelCameraTest)
#include "movrel_camera_qtest.moc"
