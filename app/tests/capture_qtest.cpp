// Snapshots and recordings from the window with the demo camera showing a
// four-quadrant picture in its 1280 x 720 mode: the raw frame in each format
// and the rendered page with its annotations, camera and screen recordings
// with pause, mute and stop read back with ffprobe, the page switch that
// ends a recording, and the refusals and failures that must leave no file
// and no recording state behind.
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMutexLocker>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include "appcontext.h"
#include "audioinput.h"
#include "controlcenter.h"
#include "fullfolder.h"
#include "huabidialog.h"
#include "mediaprobe.h"
#include "movrel.h"
#include "outputnaming.h"
#include "pizhuwidget.h"
#include "quadrants.h"
#include "recordingclock.h"
#include "recordstartdialog.h"
#include "settings_reset.h"
#include "shownwindow.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "tonesource.h"
#include "toolmode.h"
#include "unwritablefolder.h"
#include "videocaptip.h"

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds
const QSize kCameraSize(1280, 720);

// The recordings whose length is checked run on this clock, moved on by
// the test: what the file lasts then does not follow the machine's load.
std::atomic<int64_t> g_recordingUs{0};
constexpr int64_t kClockStepUs = 40000;
constexpr int64_t kToneChunkUs = 20000;
// The file starts a few frames early: the encoder holds back up to four
// pictures to reorder them (0.13 s at 30 a second), and the sound ends on
// a whole frame of its own.
constexpr double kLengthSlack = 0.25;

// Recordings started while it lives take the test's clock.
struct RecordingOnTestClock {
    RecordingOnTestClock()
    {
        movrel::setRecordingTimeSource([] { return g_recordingUs.load(); });
    }
    ~RecordingOnTestClock() { movrel::setRecordingTimeSource({}); }
};

// Moves the clock on by `seconds`, step by step, the test tone's sound
// following it where it plays; false when the tone stopped following.
bool recordFor(double seconds)
{
    for (int64_t moved = 0; moved < int64_t(seconds * 1e6); moved += kClockStepUs) {
        g_recordingUs += kClockStepUs;
        const auto toneFollows = [] {
            const int64_t tone = movrel::toneDeliveredUntil();
            return tone < 0 || tone > g_recordingUs.load() - kToneChunkUs;
        };
        if (!QTest::qWaitFor(toneFollows, kWait))
            return false;
    }
    return true;
}

}  // namespace

class CaptureTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }
    AppContext* ctx() { return AppContext::instance(); }
    QAbstractButton* barButton(const char* name)
    {
        return window->recordStartDialog->findChild<QAbstractButton*>(name);
    }
    QString barTime() { return barButton("toolButton")->text(); }
    // The bar's count in seconds. Tests wait for it to reach a mark rather
    // than to show it: on a busy machine a step can pass before it is looked at.
    int barSeconds() { return QTime::fromString(barTime().trimmed(), "H:mm:ss").msecsSinceStartOfDay() / 1000; }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The file lasts as long as the recording ran on its clock.
    static void expectLasts(double duration, double recorded)
    {
        QVERIFY2(qAbs(duration - recorded) < kLengthSlack,
                 qPrintable(QString("%1 s, recorded %2 s").arg(duration).arg(recorded)));
    }

    // What the next notice says, saved or failed, once it is up.
    QString nextNotice(const std::function<void()>& action)
    {
        delete window->savedTip;
        window->savedTip = nullptr;
        action();
        if (!QTest::qWaitFor([&] { return window->savedTip && window->savedTip->isVisible(); }, kWait))
            return QString();
        return window->savedTip->findChild<QLabel*>("label2")->text();
    }

    bool cameraDelivers(QSize size)
    {
        return QTest::qWaitFor(
            [&] { return window->controlCenter->lastFrameSize() == size && framesOf(*window).raw.size() == size; },
            kWait);
    }

    void expectNoRecording()
    {
        QVERIFY(!ctx()->recordingActive);
        QVERIFY(!ctx()->recordingCamera);
        QVERIFY(!ctx()->recordingAny);
        QVERIFY(!window->controlCenter->recording);
        QVERIFY(!window->recordStartDialog);
        QVERIFY(!ui()->btn_luxiang->styleSheet().contains("#0096D6"));  // not shown as recording
    }

    bool cameraShowsTheQuadrants()
    {
        return QTest::qWaitFor(
            [&] {
                QMutexLocker lock(&window->frameMutex);
                return !window->rawFrame.isNull() && quartersOf(window->rawFrame) == kUpright;
            },
            kWait);
    }

    QStringList savedFiles() { return QDir(folder).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);
        resetSettings();
        qputenv("TAVRENIX_AUDIO", "tone");  // a sound track without a microphone
        const QString picture = dir.filePath("quadrants.png");
        QVERIFY(quadrantPicture(kCameraSize).save(picture));
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picture));
        window = showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(cameraDelivers(kCameraSize));
        folder = dir.filePath("saved");
        QVERIFY(QDir().mkpath(folder));
        saveDir = folder;
        todayString = "2025_03_07";
    }

    void cleanupTestCase()
    {
        window.reset();
        resetSettings();
    }

    // Without annotations the camera's own frame is saved at its full size,
    // in the format the setting names; the counter moves on and steps over
    // a file that is already there.
    void rawFrameInEachFormat()
    {
        const QString decoy = folder + "/2025_03_07_00001.png";
        {
            QFile file(decoy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        const struct {
            const char* setting;
            const char* name;
            const char* format;
        } shots[] = {
            {"0", "2025_03_07_00000.jpg", "jpeg"},
            {"1", "2025_03_07_00002.png", "png"},
            {"2", "2025_03_07_00003.tiff", "tiff"},
        };
        for (const auto& shot : shots) {
            AppContext::writeSetting("root/settings_scan_type", shot.setting);
            const QString path = folder + "/" + shot.name;
            QCOMPARE(nextNotice([&] {
                         click(ui()->btn_paizhao);
                         QVERIFY(!window->findChild<QDialog*>("snapshotFlash"));
                     }),
                     path);
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), QByteArray(shot.format));
            const QImage saved = reader.read();
            QCOMPARE(saved.size(), kCameraSize);
            QCOMPARE(quartersOf(saved), kUpright);
        }
        QFile kept(decoy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
    }

    // While the picture is frozen the snapshot holds the frozen frame, not
    // the live one: the demo camera's own scene stamps a new counter on
    // every frame, so the live frames move on meanwhile.
    void frozenPictureIsTheSnapshot()
    {
        AppContext::writeSetting("root/settings_scan_type", "1");  // PNG: compared pixel for pixel
        const QByteArray picture = qgetenv("TAVRENIX_CAMERA_IMAGE");
        qunsetenv("TAVRENIX_CAMERA_IMAGE");
        window->controlCenter->closeCamera();
        window->controlCenter->openCamera(5);
        const auto restore = qScopeGuard([&] {
            if (ctx()->liveFrozen)
                window->func_sideBarLeft_dongjie();
            qputenv("TAVRENIX_CAMERA_IMAGE", picture);
            window->controlCenter->closeCamera();
            window->controlCenter->openCamera(5);
            if (!cameraShowsTheQuadrants())
                qWarning("the camera does not show its picture again");
        });
        QVERIFY(cameraDelivers(kCameraSize));
        window->func_sideBarLeft_dongjie();
        QVERIFY(ctx()->liveFrozen);
        const QImage frozen = window->liveFrozenFrame.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frozen.size(), kCameraSize);
        const auto liveFrame = [&] {
            QMutexLocker lock(&window->frameMutex);
            return window->rawFrame.convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(QTest::qWaitFor([&] { return liveFrame() != frozen; }, kWait));

        const QString path = nextNotice([&] { click(ui()->btn_paizhao); });
        QVERIFY(path.endsWith(".png"));
        QVERIFY(QImage(path).convertToFormat(QImage::Format_RGB32) == frozen);
        QVERIFY(liveFrame() != frozen);
    }

    // A stroke on the live page: the open pen tool closes, the page is saved
    // as shown, with the stroke and without the bars or the open pane, in the
    // format of its name; a black flash marks it, and exactly the bars and
    // panes that were up come back.
    void annotatedPageWithoutItsBars()
    {
        AppContext::writeSetting("root/settings_scan_type", "1");
        window->fn_sideLeftStatusChange_mutex(1);  // the rotate pane
        QVERIFY(ui()->side_left_bar_xuanzhuan->isVisible());
        // A pane marked open that a page switch hid stays hidden.
        ui()->side_left_bar->setProperty("h_zoom", true);
        QVERIFY(ui()->side_left_bar_suofang->isHidden());
        click(ui()->btn_pizhu_huabi);
        QCOMPARE(annotation().toolMode(), int(ToolPen));
        const int y = ui()->top_bar->height() + 40;
        const int x0 = ctx()->screenWidth / 4, x1 = ctx()->screenWidth * 3 / 4;
        ui()->video_widget->drawPress(x0, y);
        ui()->video_widget->drawMove(x1, y);
        ui()->video_widget->drawRelease(x1, y);

        QPointer<QDialog> flash;
        const QString path = nextNotice([&] {
            click(ui()->btn_paizhao);
            flash = window->findChild<QDialog*>("snapshotFlash");
            QVERIFY(flash && flash->isVisible());
        });
        QVERIFY(path.endsWith(".png"));
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QVERIFY(!window->huabiDialog);
        QTRY_VERIFY_WITH_TIMEOUT(!flash, kWait);

        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), QSize(ctx()->screenWidth, ctx()->screenHeight));
        // Red over the picture's green quarter.
        const QColor stroke = saved.pixelColor(ctx()->screenWidth * 5 / 8, y);
        QVERIFY2(stroke.red() > 200 && stroke.green() < 60 && stroke.blue() < 60, qPrintable(stroke.name()));
        // The picture where the top bar, the tool bar and the pane stand.
        QCOMPARE(quadrantColourOf(saved.pixel(x0, ui()->top_bar->height() / 2)), int(TopLeft));
        const QRect toolBar = ui()->tool_bar->geometry();
        QCOMPARE(quadrantColourOf(saved.pixel(toolBar.left() + 4, toolBar.center().y())), int(BottomLeft));
        const QRect pane = ui()->side_left_bar_xuanzhuan->geometry();
        QCOMPARE(quadrantColourOf(saved.pixel(pane.left() + 4, pane.center().y())), int(BottomLeft));

        for (QWidget* w : {ui()->top_bar, ui()->side_left_bar, ui()->side_right_bar_new, ui()->tool_bar,
                           ui()->side_left_bar_xuanzhuan})
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY(ui()->side_left_bar_suofang->isHidden());

        ui()->video_widget->qingkong();
        window->fn_sideLeftStatusChange_mutex(-1);
    }

    // The whiteboard is rendered even without annotations, its pane hidden
    // for the moment and shown again.
    void whiteboardIsRendered()
    {
        AppContext::writeSetting("root/settings_scan_type", "0");
        click(ui()->side_right_btn_baiban);
        QVERIFY(ui()->side_baiban_widget->isVisible());
        const QString path = nextNotice([&] { click(ui()->btn_paizhao); });
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage saved = reader.read();
        const QColor underPane = saved.pixelColor(ui()->side_baiban_widget->geometry().center());
        QVERIFY2(qMin(underPane.red(), qMin(underPane.green(), underPane.blue())) > 235, qPrintable(underPane.name()));
        QVERIFY(ui()->side_baiban_widget->isVisible());
        click(ui()->side_right_btn_baiban);
        QCOMPARE(ui()->present_stacked->currentIndex(), 0);
    }

    // A text note with no stroke is an annotation too: the page is rendered
    // with it rather than saved as the camera's bare frame.
    void liveTextNoteAloneIsRendered()
    {
        AppContext::writeSetting("root/settings_scan_type", "1");
        WenziPizhuStruct note;
        note.text = "note";
        window->liveTexts = {note};
        const QString path = nextNotice([&] { click(ui()->btn_paizhao); });
        window->liveTexts.clear();
        QCOMPARE(QImage(path).size(), QSize(ctx()->screenWidth, ctx()->screenHeight));
    }

    // The comparison tiles' buttons are left out of the picture, as the bars
    // are: where they stand, the saved page shows the tile without them.
    void comparisonPageWithoutTheTileButtons()
    {
        AppContext::writeSetting("root/settings_scan_type", "1");
        click(ui()->side_right_btn_duibi);
        QCOMPARE(ui()->present_stacked->currentIndex(), 2);
        QWidget* page = ui()->present_stacked->currentWidget();
        const QList<QWidget*> buttons{ui()->duibi_w1_t1, ui()->duibi_w1_t2};
        for (QWidget* button : buttons)
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        const QImage saved =
            QImage(nextNotice([&] { click(ui()->btn_paizhao); })).convertToFormat(QImage::Format_RGB32);
        for (QWidget* button : buttons)
            button->hide();
        const QRect pageArea(page->mapTo(window.get(), QPoint(0, 0)), page->size());
        const QImage bare = window->grab(pageArea).toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget* button : buttons) {
            button->show();
            const QRect area(button->mapTo(page, QPoint(0, 0)), button->size());
            QVERIFY2(saved.copy(area) == bare.copy(area), qPrintable(button->objectName()));
        }
        click(ui()->side_right_btn_duibi);
        QCOMPARE(ui()->present_stacked->currentIndex(), 0);
    }

    // A folder that cannot be written, or no picture from the camera yet:
    // the failure is shown, nothing is saved and nothing records.
    void failuresLeaveNoFileAndNoRecording()
    {
        saveDir = unwritableFolder(dir.filePath("denied"));
        AppContext::writeSetting("root/settings_videocap_type", "0");
        const QString snapshot = nextNotice([&] { click(ui()->btn_paizhao); });
        QVERIFY2(snapshot.startsWith("Could not save " + saveDir + "/"), qPrintable(snapshot));
        const QString recording = nextNotice([&] { click(ui()->btn_luxiang); });
        QVERIFY2(recording.startsWith("Could not save " + saveDir + "/"), qPrintable(recording));
        expectNoRecording();
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QVERIFY(!QFileInfo::exists(snapshot.mid(QString("Could not save ").size())));
        QVERIFY(!QFileInfo::exists(lastVideoPath));
        saveDir = folder;

        // The camera gone before its loss was noticed, no frame kept: nothing
        // to save or to size a recording by, and no name is used up.
        window->controlCenter->closeCamera();
        QVERIFY(ctx()->cameraOpen);
        {
            QMutexLocker lock(&window->frameMutex);
            window->rawFrame = QImage();
        }
        const QStringList before = savedFiles();
        const QString counter = AppContext::readSetting("root/user_image_save_num", "");
        for (QAbstractButton* button : {ui()->btn_paizhao, ui()->btn_luxiang})
            QCOMPARE(nextNotice([&] { click(button); }), QString("The camera has not delivered a picture yet."));
        expectNoRecording();
        QCOMPARE(savedFiles(), before);
        QCOMPARE(AppContext::readSetting("root/user_image_save_num", ""), counter);
        window->controlCenter->openCamera(5);
        QVERIFY(cameraDelivers(kCameraSize));
    }

    // A frame above the limit shows the notice, a new one on every press,
    // and leaves the open tool alone.
    void largeFramesAreRefused()
    {
        window->controlCenter->changeResolution(2);
        QVERIFY(cameraDelivers(QSize(2048, 1536)));
        click(ui()->btn_pizhu_huabi);
        click(ui()->btn_luxiang);
        QPointer<VideoCapTip> first = window->capLimitTip;
        QVERIFY(first && first->isVisible());
        click(ui()->btn_luxiang);
        QVERIFY(window->capLimitTip && window->capLimitTip != first);
        QTRY_VERIFY_WITH_TIMEOUT(!first, kWait);
        QCOMPARE(annotation().toolMode(), int(ToolPen));
        QVERIFY(window->huabiDialog);
        expectNoRecording();
        click(ui()->btn_pizhu_huabi);
        window->capLimitTip->close();
        window->controlCenter->changeResolution(5);
        QVERIFY(cameraDelivers(kCameraSize));
    }

    // With the view a quarter turned the camera is still recorded upright at
    // its own size. The file lasts as long as the recording ran, less the
    // pause, and carries the sound track; the record button and a snapshot
    // hide the bar without ending the recording.
    void cameraRecordingWithPauseAndMute()
    {
        AppContext::writeSetting("root/settings_videocap_type", "0");
        window->func_sideBarLeft_xuanzhuan_Right();
        QVERIFY(cameraDelivers(kCameraSize));
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*window).raw.size(), kCameraSize.transposed(), kWait);

        const RecordingOnTestClock testClock;
        click(ui()->btn_luxiang);
        QVERIFY(ctx()->recordingActive && ctx()->recordingCamera && ctx()->recordingAny);
        QCOMPARE(annotation().toolMode(), int(ToolRecording));
        QCOMPARE(ui()->btn_luxiang->styleSheet(), QString(kToolButtonOpenStyle));
        QPointer<RecordStartDialog> bar = window->recordStartDialog;
        QVERIFY(bar && bar->isVisible());
        QVERIFY(!barButton("btn_mai")->isHidden());  // the test tone is recorded
        QCOMPARE(bar->pos(), QPoint(window->x() + (ctx()->screenWidth - 611) / 2,
                                    window->y() + ctx()->screenHeight - ui()->tool_bar->height() - 56 - 32));
        const QString path = lastVideoPath;
        QVERIFY(path.startsWith(folder + "/") && path.endsWith(".mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 1, kWait);
        QVERIFY(recordFor(1.0));

        click(barButton("btn_zanting"));
        click(barButton("btn_mai"));
        QVERIFY(recordFor(1.0));  // what the pause leaves out of the file
        click(barButton("btn_zanting"));

        click(ui()->btn_luxiang);
        QVERIFY(bar->isHidden());
        QCOMPARE(annotation().toolMode(), int(ToolRecording));
        click(ui()->btn_luxiang);
        QVERIFY(bar->isVisible());
        nextNotice([&] { click(ui()->btn_paizhao); });
        QVERIFY(bar->isHidden());
        QVERIFY(ctx()->recordingActive);
        click(ui()->btn_luxiang);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 2, kWait);
        QVERIFY(recordFor(1.0));

        QCOMPARE(nextNotice([&] { click(barButton("btn_tingzhi")); }), path);
        expectNoRecording();
        QCOMPARE(ui()->btn_luxiang->styleSheet(), QString(kToolButtonClosedStyle));
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QTRY_VERIFY_WITH_TIMEOUT(!bar, kWait);

        const MediaInfo info = probeMedia(path);
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(QSize(video->width, video->height), kCameraSize);
        QVERIFY(info.stream("audio"));
        expectLasts(info.duration, 2.0);
        QCOMPARE(quartersOf(decodeFrameAt(path, 0.2)), kUpright);

        window->func_sideBarLeft_xuanzhuan_Left();
    }

    // The screen at the window's size; the controls reach the screen
    // recording, and the file lasts as long as it ran less the pause.
    void screenRecording()
    {
        AppContext::writeSetting("root/settings_videocap_type", "1");
        const RecordingOnTestClock testClock;
        click(ui()->btn_luxiang);
        QVERIFY(ctx()->recordingActive && ctx()->recordingAny);
        QVERIFY(!ctx()->recordingCamera);
        QVERIFY(!window->controlCenter->recording);
        const QString path = lastVideoPath;
        QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 1, kWait);
        QVERIFY(recordFor(1.0));
        click(barButton("btn_mai"));
        click(barButton("btn_zanting"));
        QVERIFY(recordFor(1.0));  // what the pause leaves out of the file
        click(barButton("btn_zanting"));
        QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 2, kWait);
        QVERIFY(recordFor(1.0));
        QCOMPARE(nextNotice([&] { click(barButton("btn_tingzhi")); }), path);
        expectNoRecording();

        const MediaInfo info = probeMedia(path);
        const auto video = info.stream("video");
        QVERIFY(video);
        QCOMPARE(QSize(video->width, video->height), QSize(ctx()->screenWidth, ctx()->screenHeight));
        expectLasts(info.duration, 2.0);
        AppContext::writeSetting("root/settings_videocap_type", "0");
    }

    // Without an audio input a recording has no sound: its bar offers no
    // Mute and closes up, Pause right after the time.
    void recordingWithoutSoundOffersNoMute()
    {
        qunsetenv("TAVRENIX_AUDIO");
        const bool noInput = chosenAudioInput() < 0;
        if (noInput) {
            AppContext::writeSetting("root/settings_videocap_type", "1");
            click(ui()->btn_luxiang);
            QVERIFY(ctx()->recordingActive);
            QVERIFY(barButton("btn_mai")->isHidden());
            QCOMPARE(barButton("btn_zanting")->x(), 120);
            QCOMPARE(window->recordStartDialog->width(), 611 - 151);
            nextNotice([&] { click(barButton("btn_tingzhi")); });
            expectNoRecording();
            AppContext::writeSetting("root/settings_videocap_type", "0");
        }
        qputenv("TAVRENIX_AUDIO", "tone");
        if (!noInput)
            QSKIP("this machine has an audio input");
    }

    // The whiteboard leaves a recording running; the scan page ends it with
    // a complete file and says where it went.
    void scanPageEndsTheRecording()
    {
        click(ui()->btn_luxiang);
        QVERIFY(ctx()->recordingActive);
        const QString path = lastVideoPath;
        click(ui()->side_right_btn_baiban);
        QVERIFY(ctx()->recordingActive && window->recordStartDialog);
        click(ui()->side_right_btn_baiban);
        QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 1, kWait);

        QCOMPARE(nextNotice([&] { ui()->stackedWidget->setCurrentIndex(1); }), path);
        expectNoRecording();
        const auto video = probeMedia(path).stream("video");
        QVERIFY(video);
        QCOMPARE(QSize(video->width, video->height), kCameraSize);
        QVERIFY(video->frames > 0);

        ui()->stackedWidget->setCurrentIndex(0);
        QVERIFY(cameraDelivers(kCameraSize));
    }

    void snapshotLargerThanTheRoomLeftSaysDiskFull_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A TIFF larger than the room left, with more than a megabyte free: the
    // notice gives the write's own reason, which the folder's state alone
    // does not show.
    void snapshotLargerThanTheRoomLeftSaysDiskFull()
    {
        QFETCH(FullDiskWay, way);
        AppContext::writeSetting("root/settings_scan_type", "2");
        FullFolder full(way, 1536 * 1024);
        if (full.path().isEmpty())
            QSKIP(qPrintable(full.whyNot()));
        const QString previous = saveDir;
        saveDir = full.path();
        const QString notice = nextNotice([&] { click(ui()->btn_paizhao); });
        full.release();
        saveDir = previous;
        AppContext::writeSetting("root/settings_scan_type", "0");
        QVERIFY2(notice.startsWith("Could not save " + full.path() + "/"), qPrintable(notice));
        QVERIFY2(notice.endsWith(".tiff: disk full"), qPrintable(notice));
    }

    void recordingIntoAFullDiskEndsItAndSaysWhy_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A save folder whose disk fills up: the recording ends by itself at
    // once, without End Recording, says so and why in place of the saved
    // notice, and no cut-off file is left.
    void recordingIntoAFullDiskEndsItAndSaysWhy()
    {
        QFETCH(FullDiskWay, way);
        FullFolder full(way, 4096);  // room for the file's header, not for what follows
        if (full.path().isEmpty())
            QSKIP(qPrintable(full.whyNot()));
        const QString previous = saveDir;
        saveDir = full.path();
        QString path;
        const QString notice = nextNotice([&] {
            click(ui()->btn_luxiang);
            QVERIFY(ctx()->recordingActive);
            path = lastVideoPath;
        });
        full.release();
        saveDir = previous;
        QVERIFY(path.startsWith(full.path()));
        QCOMPARE(notice, QString("Could not save %1: disk full").arg(path));
        QTRY_VERIFY_WITH_TIMEOUT(!window->recordStartDialog, kWait);
        expectNoRecording();
        QCOMPARE(full.files(), QStringList());
    }

    // "Ask every time" and the Save Video dialog cancelled: no recording,
    // no file, no notice.
    void cancelledSaveVideoRecordsNothing()
    {
        AppContext::writeSetting("root/settings_videocap_type", "0");
        saveType = outputnaming::AskEveryTime;
        int asked = 0;
        outputnaming::setSaveDialog([&](const QString&, const QString&, const QString&) {
            ++asked;
            return QString();
        });
        const QStringList before = savedFiles();
        delete window->savedTip;
        window->savedTip = nullptr;
        click(ui()->btn_luxiang);
        outputnaming::setSaveDialog(nullptr);
        saveType = outputnaming::ByDate;
        QCOMPARE(asked, 1);
        expectNoRecording();
        QCOMPARE(Movrel_VideoCap_status(), int(MOVREL_NOT_RECORDING));
        QVERIFY(!window->savedTip);
        QCOMPARE(savedFiles(), before);
    }

    // The save folder deleted or renamed while recording: the end says the
    // file was not saved, and why, never "saved".
    void folderGoneDuringRecordingIsNotSaved()
    {
        AppContext::writeSetting("root/settings_videocap_type", "0");
        for (bool renamed : {false, true}) {
            const QString previous = saveDir;
            saveDir = dir.filePath("going");
            QVERIFY(QDir().mkpath(saveDir));
            click(ui()->btn_luxiang);
            QVERIFY(ctx()->recordingActive);
            const QString path = lastVideoPath;
            QTRY_VERIFY_WITH_TIMEOUT(barSeconds() >= 1, kWait);
            if (renamed)
                QVERIFY(QDir().rename(saveDir, dir.filePath("renamed")));
            else
                QVERIFY(QDir(saveDir).removeRecursively());
            const QString notice = nextNotice([&] { click(barButton("btn_tingzhi")); });
            saveDir = previous;
            QCOMPARE(notice, QString("Could not save %1: folder missing").arg(path));
            expectNoRecording();
            QDir(dir.filePath("renamed")).removeRecursively();
        }
    }

    void recordWithoutCameraSaysSo()
    {
        ctx()->cameraOpen = false;
        const QString notice = nextNotice([&] { click(ui()->btn_luxiang); });
        ctx()->cameraOpen = true;
        QCOMPARE(notice, QString("Connect a camera to record."));
        expectNoRecording();
    }
};

QTEST_MAIN(CaptureTest)
#include "capture_qtest.moc"
