// Snapshots and recordings of the running program on a 1920 x 1080 screen,
// driven by its buttons as a user drives them, with the demo camera showing
// four coloured quadrants at 1280 x 720: the files it writes (pictures in
// the chosen format, MP4 recordings read back with ffprobe), the recording
// bar and the notices on screen, and the failure notice of a save folder
// that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSettings>

#include "mediaprobe.h"
#include "quadrants.h"
#include "screensuite.h"
#include "xvfbsession.h"

namespace {

// Button centres: the tool bar's and the recording bar's.
const QPoint kSnapshot(800, 1032), kRecord(864, 1032), kPen(992, 1032);
const QPoint kMute(849, 956), kPause(995, 956), kStop(1165, 956);
const QPoint kScanTab(1080, 32);
const QPoint kAway(400, 500);

bool isBarYellow(QRgb c)
{
    return qAbs(qRed(c) - 0xFF) < 12 && qAbs(qGreen(c) - 0xBD) < 12 && qAbs(qBlue(c) - 0x3B) < 12;
}

// The recording bar's End Recording button.
bool barUp(const QImage& shot)
{
    return isBarYellow(shot.pixel(kStop.x() + 60, kStop.y() - 20));
}

QString formatOf(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QString::fromLatin1(reader.format());
}

class CaptureScreen : public ScreenSuite {
protected:
    // Starts the program in English; its own folder can be prepared first.
    void launch(const std::function<void()>& prepare = {})
    {
        app = std::make_unique<xvfb::App>(*server, xvfb::programPath());
        ASSERT_TRUE(app->writeSettings("[root]\nlanguage=0\n"));
        if (prepare)
            prepare();
        const QString picture = app->root() + "/quadrants.png";
        ASSERT_TRUE(quadrantPicture(QSize(1280, 720)).save(picture));
        app->setEnv("TAVRENIX_CAMERA_IMAGE", picture);
        app->setEnv("TAVRENIX_AUDIO", "tone");
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->waitForWindow()) << app->log().toStdString();
        // The picture is up: the red quarter at the top left.
        ASSERT_TRUE(xvfb::waitUntil([&] { return xvfb::isPureRed(server->grab().pixel(400, 300)); }));
    }

    QString iniPath() const { return app->settingsPath(); }
    QString saveFolder() const { return app->root() + "/home/Documents/VozuraroVuredo"; }

    // The program reads its settings afresh at every use.
    void setSetting(const QString& key, const QString& value)
    {
        QSettings store(iniPath(), QSettings::IniFormat);
        store.setValue(key, value);
    }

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
    // ever: the pointer leaves first.
    void clickAt(QPoint at)
    {
        xdotool({"mousemove", "--sync", QString::number(kAway.x()), QString::number(kAway.y())});
        app->click(at.x(), at.y());
    }

    void dragAcross(QPoint from, QPoint to)
    {
        xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
        for (int step = 1; step <= 8; ++step) {
            const QPoint p = from + (to - from) * step / 8;
            xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
        }
        xdotool({"mouseup", "1"});
    }

    QStringList files(const QString& pattern) const
    {
        return QDir(saveFolder()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    // The recording bar is white where the notice stands: white with the
    // bar's button on screen is the bar, not a notice.
    static bool noticeUp(const QImage& shot)
    {
        return !barUp(shot) && xvfb::countMatching(shot, QRect(700, 930, 520, 28), xvfb::isWhite) > 2000;
    }

    // The notice above the tool bar: white, with its text, once it is up.
    // Each notice's timer releases whichever notice is up when it runs out,
    // so one shown within five seconds of the one before may go at once:
    // look at a notice only when no older one's time is still running.
    bool noticeShown(const QString& shotName)
    {
        QImage shot;
        const bool shown = xvfb::waitUntil([&] {
            shot = server->grab().convertToFormat(QImage::Format_RGB32);
            return noticeUp(shot);
        });
        shot.save(xvfb::shotFolder() + "/" + shotName + ".png");
        return shown;
    }

    // Waits for the notice that is up to be released by its own timer, so
    // the next one gets its full time.
    bool noticeGone()
    {
        return xvfb::waitUntil([&] { return !noticeUp(server->grab().convertToFormat(QImage::Format_RGB32)); });
    }

    // Takes a snapshot and waits for the new file of the pattern.
    QString snapshot(const QString& pattern)
    {
        const int before = files(pattern).size();
        clickAt(kSnapshot);
        EXPECT_TRUE(xvfb::waitUntil([&] { return files(pattern).size() > before; })) << app->log().toStdString();
        return saveFolder() + "/" + files(pattern).constLast();
    }

    bool barShown()
    {
        return xvfb::waitUntil([&] { return barUp(server->grab()); });
    }

    // Starts a recording with the button, returns its file once it ends.
    QString recordFor(const std::function<void()>& whileRecording, const std::function<void()>& stop)
    {
        const int ended = app->countInLog("recording ended");
        clickAt(kRecord);
        EXPECT_TRUE(barShown()) << app->log().toStdString();
        whileRecording();
        stop();
        EXPECT_TRUE(xvfb::waitUntil([&] { return app->countInLog("recording ended") > ended; }));
        return saveFolder() + "/" + files("*.mp4").constLast();
    }

    void closeCleanly()
    {
        ASSERT_TRUE(app->close());
        EXPECT_EQ(app->waitForExit(), 0) << app->log().toStdString();
    }

    std::unique_ptr<xvfb::App> app;
};

}  // namespace

// The raw frame in each format under counted names, then the page with a
// pen stroke on it, without the bars.
TEST_F(CaptureScreen, SnapshotsInEachFormatAndWithAStroke)
{
    launch();
    const struct {
        const char* setting;
        const char* pattern;
        const char* format;
    } formats[] = {{"0", "*.jpg", "jpeg"}, {"1", "*.png", "png"}, {"2", "*.tiff", "tiff"}};
    int counter = 0;
    for (const auto& f : formats) {
        setSetting("root/settings_scan_type", f.setting);
        const QString path = snapshot(f.pattern);
        // The first notice: the later ones go with its time.
        if (counter == 0) {
            EXPECT_TRUE(noticeShown("capture_saved_notice"));
        }
        EXPECT_TRUE(path.endsWith(QString("_%1").arg(counter++, 5, 10, QChar('0')) + QString(f.pattern).mid(1)))
            << path.toStdString();
        EXPECT_EQ(formatOf(path), QString(f.format)) << path.toStdString();
        const QImage saved(path);
        EXPECT_EQ(saved.size(), QSize(1280, 720));
        EXPECT_EQ(quartersOf(saved), (std::array<int, 4>{TopLeft, TopRight, BottomLeft, BottomRight}));
    }

    setSetting("root/settings_scan_type", "1");
    clickAt(kPen);
    dragAcross(QPoint(1100, 300), QPoint(1500, 300));  // over the green quarter
    const QString path = snapshot("*.png");
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    server->grab("capture_after_stroke_snapshot");
    ASSERT_EQ(saved.size(), QSize(1920, 1080));
    const QRgb stroke = saved.pixel(1300, 300);
    EXPECT_TRUE(xvfb::isPureRed(stroke)) << std::hex << stroke;
    // The picture, not the tool bar, where the tool bar stands.
    EXPECT_EQ(quadrantColourOf(saved.pixel(800, 1032)), int(BottomLeft));
    EXPECT_EQ(quadrantColourOf(saved.pixel(400, 32)), int(TopLeft));
    closeCleanly();
}

// A camera recording and a screen recording, each paused, muted and
// stopped from its bar; a third ended by the switch to the scan page.
TEST_F(CaptureScreen, RecordingsFromTheBar)
{
    launch();
    const auto pauseMuteResume = [&] {
        // Not taken for a notice: the waits for the notice after the stop
        // would end at once on the bar.
        EXPECT_FALSE(noticeUp(server->grab("capture_recording_bar").convertToFormat(QImage::Format_RGB32)));
        clickAt(kPause);
        clickAt(kMute);
        server->grab("capture_recording_bar_paused_muted");
        clickAt(kPause);
    };
    const QString camera = recordFor(pauseMuteResume, [&] { clickAt(kStop); });
    EXPECT_TRUE(noticeShown("capture_recording_saved"));
    EXPECT_TRUE(noticeGone());
    const MediaInfo cameraInfo = probeMedia(camera);
    const auto cameraVideo = cameraInfo.stream("video");
    ASSERT_TRUE(cameraVideo) << camera.toStdString();
    EXPECT_EQ(QSize(cameraVideo->width, cameraVideo->height), QSize(1280, 720));
    EXPECT_TRUE(cameraInfo.stream("audio"));

    setSetting("root/settings_videocap_type", "1");
    const QString screen = recordFor(pauseMuteResume, [&] { clickAt(kStop); });
    EXPECT_TRUE(noticeShown("capture_screen_recording_saved"));
    EXPECT_TRUE(noticeGone());
    const auto screenVideo = probeMedia(screen).stream("video");
    ASSERT_TRUE(screenVideo) << screen.toStdString();
    EXPECT_EQ(QSize(screenVideo->width, screenVideo->height), QSize(1920, 1080));
    // The recorded screen shows the picture.
    const QImage frame = decodeFrameAt(screen, screenVideo->duration / 2);
    EXPECT_EQ(quadrantColourOf(frame.pixel(400, 300)), int(TopLeft));

    setSetting("root/settings_videocap_type", "0");
    const int ended = app->countInLog("recording ended");
    const QString switched =
        recordFor([] {},
                  [&] {
                      clickAt(kScanTab);
                      EXPECT_TRUE(xvfb::waitUntil([&] { return app->countInLog("recording ended") > ended; }));
                  });
    // While it is up, before the file is probed.
    EXPECT_TRUE(noticeShown("capture_recording_saved_on_scan_page"));
    const auto switchedVideo = probeMedia(switched).stream("video");
    ASSERT_TRUE(switchedVideo) << switched.toStdString();
    EXPECT_GT(switchedVideo->frames, 0);
    closeCleanly();
}

// A save folder that cannot be written: the failure is shown and no file
// appears, for a snapshot and for a recording.
TEST_F(CaptureScreen, UnwritableFolderShowsTheFailure)
{
    // The folder below a plain file: no one, root included, can write there.
    QString blocker;
    launch([&] {
        blocker = app->root() + "/not-a-folder";
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        setSetting("root/user_image_save_dir", blocker + "/pictures");
    });

    clickAt(kSnapshot);
    EXPECT_TRUE(xvfb::waitUntil([&] { return app->countInLog("snapshot not saved") > 0; })) << app->log().toStdString();
    // Red border and icon of the failure notice above the tool bar; the log
    // line comes first, the notice a moment later.
    const auto isNoticeRed = [](QRgb c) { return qRed(c) > 230 && qGreen(c) < 90 && qBlue(c) < 40; };
    QImage shot;
    EXPECT_TRUE(xvfb::waitUntil([&] {
        shot = server->grab();
        return xvfb::countMatching(shot, QRect(600, 920, 720, 48), isNoticeRed) > 50;
    }));
    shot.save(xvfb::shotFolder() + "/capture_failed_notice.png");
    clickAt(kRecord);
    EXPECT_TRUE(xvfb::waitUntil([&] { return app->countInLog("recording not started") > 0; }));
    EXPECT_FALSE(barUp(server->grab()));
    EXPECT_FALSE(QFileInfo::exists(blocker + "/pictures"));
    closeCleanly();
}
