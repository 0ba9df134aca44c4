// Page switching with the demo camera: each page reopens the camera at its
// own stored resolution (read back from the camera layer's call log) and
// fits its picture area to it; the scan page closes the present page's
// tools; the right bar's modes, the whiteboard's background and the panes
// a switch closes.
#include <QFile>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "annotationrecords.h"
#include "appcontext.h"
#include "cameralog.h"
#include "controlcenter.h"
#include "framestate.h"
#include "myvideo.h"
#include "scanstate.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "shownwindow.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "toolmode.h"

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds

// The camera layer's calls that reopen the camera at a mode.
QByteArray reopenedAt(int mode)
{
    return "eCloseCamera 0\neOpenCamera 0 0\neSetResolution 0 " + QByteArray::number(mode) + "\nhSetVideoCB 0 1\n";
}

}  // namespace

class PagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString cameraLog;
    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }
    AppContext* ctx() { return AppContext::instance(); }

    QStringList openPanes()
    {
        QStringList open;
        for (const char* name : {"h_zoom", "h_rotate", "h_mirror", "h_attribute"})
            if (ui()->side_left_bar->property(name).toBool())
                open << name;
        return open;
    }

private slots:
    void initTestCase()
    {
        resetSettings();
        cameraLog = dir.filePath("camera.log");
        qputenv("TAVRENIX_CAMERA_LOG", QFile::encodeName(cameraLog));
        window = showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The scan page's picture area lies between its two bars.
        ui()->scan_left_bar->setGeometry(0, 64, 200, ctx()->screenHeight - 64);
        ui()->scan_right_bar->setGeometry(ctx()->screenWidth - 200, 64, 200, ctx()->screenHeight - 64);
    }

    void cleanupTestCase()
    {
        window.reset();
        qunsetenv("TAVRENIX_CAMERA_LOG");
        resetSettings();
    }

    void init()
    {
        scanPage().setScanRightBarMode(-1);
        scanPage().setScanManualCrop(false);
        ui()->stackedWidget->setCurrentIndex(0);
        takeCameraLog(cameraLog);
    }

    // The construction itself switched to the present page at the teaching
    // resolution, whose default is position 5: the demo camera's 1280 x 720.
    void startsOnThePresentPageAtTheTeachingResolution()
    {
        QCOMPARE(ctx()->pageMode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*window).raw.size(), QSize(1280, 720), kWait);
        const int h = ctx()->screenHeight;
        QCOMPARE(ui()->view_bar->size(), QSize(h / 9 * 16, h));
        QVERIFY(ui()->btn_present->styleSheet().contains("color:#FFBD3B"));
        QVERIFY(ui()->btn_scan->styleSheet().contains("color:#FFFFFF"));
    }

    // The stored index names the mode; one past the list (a camera with
    // fewer modes) means the last mode and stays stored as it was.
    void presentPageFitsTheStoredResolution_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("1280 x 720") << "5" << 5 << QSize(1280, 720);
        QTest::newRow("1024 x 768") << "6" << 6 << QSize(1024, 768);
        QTest::newRow("beyond the list") << "12" << 7 << QSize(640, 480);
        // Every reader takes a stored number off the list alike: the view's
        // shape is the picture's, never 4:3 around a 16:9 picture.
        QTest::newRow("far beyond the list") << "99" << 7 << QSize(640, 480);
        QTest::newRow("below the list") << "-1" << 0 << QSize(3264, 2448);
        QTest::newRow("not a number") << "many" << 5 << QSize(1280, 720);
    }

    void presentPageFitsTheStoredResolution()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        AppContext::writeSetting("root/resolution_teaching", stored);
        ui()->horizontalSlider->setValue(5);
        window->func_stacked_widget_change(0);
        QCOMPARE(takeCameraLog(cameraLog), reopenedAt(mode));
        QCOMPARE(AppContext::readSetting("root/resolution_teaching", "?"), stored);
        const int w = ctx()->screenWidth, h = ctx()->screenHeight;
        const QSize fitted = picture.width() / 4 * 3 == picture.height() ? QSize(h / 3 * 4, h) : QSize(h / 9 * 16, h);
        QCOMPARE(ui()->view_bar->geometry(), QRect((w - fitted.width()) / 2, 0, fitted.width(), fitted.height()));
        QCOMPARE(QSize(ctx()->viewBaseWidth, ctx()->viewBaseHeight), fitted);
        QCOMPARE(ui()->horizontalSlider->value(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*window).raw.size(), picture, kWait);
        // A relayout with no frame at hand reads the stored position alike.
        {
            QMutexLocker lock(&window->frameMutex);
            window->displayFrame = QImage();
        }
        QResizeEvent relayout(window->size(), window->size());
        QCoreApplication::sendEvent(window.get(), &relayout);
        QCOMPARE(QSize(ctx()->viewBaseWidth, ctx()->viewBaseHeight), fitted);
        AppContext::writeSetting("root/resolution_teaching", "5");
    }

    void scanPageReopensAtTheScanResolution_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("ratio");
        QTest::newRow("default: 2592 x 1944") << QString() << 1 << QSize(2592, 1944) << QSize(4, 3);
        QTest::newRow("1920 x 1080") << "3" << 3 << QSize(1920, 1080) << QSize(16, 9);
        QTest::newRow("beyond the list") << "40" << 7 << QSize(640, 480) << QSize(4, 3);
    }

    void scanPageReopensAtTheScanResolution()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        QFETCH(QSize, picture);
        QFETCH(QSize, ratio);
        if (!stored.isEmpty())
            AppContext::writeSetting("root/resolution_scan", stored);
        ui()->zoom_slider->setValue(4);
        ui()->stackedWidget->setCurrentIndex(1);
        QCOMPARE(ctx()->pageMode, 1);
        QCOMPARE(takeCameraLog(cameraLog), reopenedAt(mode));
        const QRect fitted = Tavrenix::fn_ratioRect(window->fn_scanViewArea(), ratio.width(), ratio.height());
        QCOMPARE(ui()->scan_view->geometry(), fitted);
        QCOMPARE(ui()->scan_video->geometry(), QRect(QPoint(0, 0), fitted.size()));
        QCOMPARE(ui()->zoom_slider->value(), 1);
        QVERIFY(ui()->btn_scan->styleSheet().contains("color:#FFBD3B"));
        QVERIFY(ui()->btn_yanjing->isHidden() && ui()->btn_update->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*window).raw.size(), picture, kWait);
        if (!stored.isEmpty())
            QCOMPARE(AppContext::readSetting("root/resolution_scan", "?"), stored);

        ui()->stackedWidget->setCurrentIndex(0);
        QCOMPARE(takeCameraLog(cameraLog), reopenedAt(5));
        QVERIFY(!ui()->btn_yanjing->isHidden() && !ui()->btn_update->isHidden());
        AppContext::writeSetting("root/resolution_scan", "1");
    }

    // A camera whose list is empty (here: closed behind the window's back)
    // leaves both picture areas where they were.
    void emptyResolutionListSkipsTheRefit()
    {
        window->controlCenter->closeCamera();
        QVERIFY(ctx()->cameraOpen);
        const QRect view = ui()->view_bar->geometry();
        ui()->scan_view->setGeometry(10, 20, 300, 200);
        ui()->stackedWidget->setCurrentIndex(1);
        QCOMPARE(ui()->scan_view->geometry(), QRect(10, 20, 300, 200));
        ui()->stackedWidget->setCurrentIndex(0);
        QCOMPARE(ui()->view_bar->geometry(), view);
        window->controlCenter->openCamera(5);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(*window).raw.size(), QSize(1280, 720), kWait);
    }

    // Every main page switch starts upright; the mirrors stay.
    void pageSwitchesResetTheTurnOnly()
    {
        window->func_sideBarLeft_xuanzhuan_Right();
        window->func_sideBarLeft_jingxiang_Hor();
        ui()->stackedWidget->setCurrentIndex(1);
        QCOMPARE(liveView().rotateAngle(), 0);
        window->scan_slots_rotate_right();
        ui()->stackedWidget->setCurrentIndex(0);
        QCOMPARE(liveView().rotateAngle(), 0);
        QVERIFY(liveView().mirrorHor());
        window->func_sideBarLeft_jingxiang_Hor();
    }

    // The scan page closes the present page's tools and notices: the open
    // text box's typing is dropped, the saved-file notice goes.
    void scanPageClosesThePresentTools()
    {
        annotation().setToolMode(ToolText);
        auto* box = new QLineEdit(window.get());
        window->textEditBox = box;
        window->textEditIndex = 0;
        QPointer<QLineEdit> boxAlive = box;
        window->fn_showSavedTip("/tmp/saved.jpg");
        QPointer<TishiDialog> notice = window->savedTip;
        QVERIFY(notice);

        ui()->stackedWidget->setCurrentIndex(1);
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QVERIFY(!window->textEditBox && !window->savedTip);
        QCOMPARE(window->textEditIndex, -1);
        QTRY_VERIFY_WITH_TIMEOUT(!boxAlive && !notice, kWait);
    }

    // What the scan page shows over its picture follows the right bar.
    void scanPageOverlayFollowsTheRightBar_data()
    {
        QTest::addColumn<int>("barMode");
        QTest::addColumn<bool>("manualCrop");
        QTest::addColumn<int>("outline");
        QTest::addColumn<bool>("viewfinder");
        QTest::newRow("collapsed") << -1 << false << 0 << false;
        QTest::newRow("document") << 0 << false << 1 << false;
        QTest::newRow("document, manual crop") << 0 << true << 0 << false;
        QTest::newRow("code") << 1 << false << 0 << true;
    }

    void scanPageOverlayFollowsTheRightBar()
    {
        QFETCH(int, barMode);
        QFETCH(bool, manualCrop);
        QFETCH(int, outline);
        QFETCH(bool, viewfinder);
        scanPage().setScanRightBarMode(barMode);
        scanPage().setScanManualCrop(manualCrop);
        ui()->stackedWidget->setCurrentIndex(1);
        QCOMPARE(scanPage().scanOutlineShown(), outline);
        QCOMPARE(window->codeScanFrame != nullptr, viewfinder);
        if (viewfinder)
            QCOMPARE(window->codeScanFrame->geometry(), ui()->scan_view->geometry());
        QPointer<HCodeScan> frame = window->codeScanFrame;

        ui()->stackedWidget->setCurrentIndex(0);
        QCOMPARE(scanPage().scanOutlineShown(), 0);
        QVERIFY(!window->codeScanFrame);
        QTRY_VERIFY_WITH_TIMEOUT(!frame, kWait);
    }

    // A right bar button goes to its mode and back; the left bar follows.
    void rightBarModesEnableTheLeftBar()
    {
        auto enabled = [&] {
            QString state;
            for (QWidget* b : {ui()->btn_dongjie, ui()->btn_duijiao, ui()->btn_suofang, ui()->btn_xuanzhuan,
                               ui()->btn_jingxiang, ui()->btn_shuxing, ui()->btn_other})
                state += b->isEnabled() ? '1' : '0';
            return state;
        };
        window->fn_sideBarRight_baiban();
        QCOMPARE(ui()->present_stacked->currentIndex(), 1);
        QCOMPARE(ui()->side_right_bar_new->property("page").toInt(), 1);
        QCOMPARE(enabled(), QString("0000000"));
        QVERIFY(ui()->side_baiban_widget->isVisible() && !ui()->side_duibi_widget->isVisible());
        QVERIFY(ui()->side_right_btn_baiban->styleSheet().contains("#0096D6"));

        ctx()->tileSlots[2].hasImage = true;
        window->fn_sideBarRight_duibi();  // straight from the whiteboard
        QCOMPARE(ui()->present_stacked->currentIndex(), 2);
        QCOMPARE(enabled(), QString("1100000"));
        QVERIFY(!ui()->side_baiban_widget->isVisible() && ui()->side_duibi_widget->isVisible());
        QVERIFY(!ctx()->tileSlots[2].hasImage);
        const QRect screen(0, 0, ctx()->screenWidth, ctx()->screenHeight);
        QCOMPARE(ui()->duibi_widget_draw->geometry(), screen);
        QCOMPARE(ui()->duibi_widget->geometry(), screen);
        QVERIFY(!ui()->side_right_btn_baiban->styleSheet().contains("#0096D6"));

        window->fn_sideBarRight_duibi();  // the same button again: back to live
        QCOMPARE(ui()->present_stacked->currentIndex(), 0);
        QCOMPARE(ui()->side_right_bar_new->property("page").toInt(), 0);
        QCOMPARE(enabled(), QString("1111111"));
        QVERIFY(!ui()->side_baiban_widget->isVisible() && !ui()->side_duibi_widget->isVisible());
    }

    // A mode switch closes the open pane for good: one press opens it again.
    void modeSwitchClosesTheOpenPane()
    {
        window->fn_sideLeftStatusChange_mutex(0);
        QCOMPARE(openPanes(), QStringList{"h_zoom"});
        window->fn_sideBarRight_duibi();
        QVERIFY(ui()->side_left_bar_suofang->isHidden());
        QVERIFY(openPanes().isEmpty());
        QVERIFY(ui()->btn_suofang->styleSheet().contains("border-radius:24px"));
        window->fn_sideBarRight_duibi();

        window->fn_sideLeftStatusChange_mutex(0);
        QCOMPARE(openPanes(), QStringList{"h_zoom"});
        QVERIFY(ui()->side_left_bar_suofang->isVisible());
        // Hiding the bars closes it the same way.
        window->setBarsVisible(false);
        QVERIFY(openPanes().isEmpty());
        window->setBarsVisible(true);
        window->fn_sideLeftStatusChange_mutex(0);
        QCOMPARE(openPanes(), QStringList{"h_zoom"});
        window->fn_sideLeftStatusChange_mutex(-1);
    }

    // The background is stored and painted from the store; the whiteboard's
    // texts are painted over it, except the one whose text box is open.
    void whiteboardBackgroundIsStoredAndPainted()
    {
        WenziPizhuStruct note;
        note.x = 300;
        note.y = 200;
        note.rect = QRect(0, 0, 60, 40);
        note.text = "x";
        note.textColor = "#231F20";
        note.backgroundColor = "#FF0000";
        note.fontFamily = "Arial";
        note.fontSize = 12;
        window->whiteboardTexts = {note};
        window->fn_sideBarRight_baiban();

        window->fn_whiteBoard_change(1);
        QCOMPARE(AppContext::readSetting("root/baiban_type", "?"), QString("1"));
        QVERIFY(ui()->baiban_btn_dark->styleSheet().contains("#0096D6"));
        QVERIFY(ui()->baiban_btn_light->styleSheet().contains("#FFFFFF"));
        QImage shot = window->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.rect().center())), QColor("#2f4f4f"));
        QCOMPARE(QColor(shot.pixel(310, 210)), QColor("#FF0000"));

        // The note whose box is open on the whiteboard is left to the box.
        window->fn_whiteBoard_change(0);
        QLineEdit box(window.get());
        window->textEditBox = &box;
        window->textEditPage = 1;
        window->textEditIndex = 0;
        shot = window->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.rect().center())), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(310, 210)), QColor(Qt::white));
        QVERIFY(ui()->baiban_btn_light->styleSheet().contains("#0096D6"));

        window->textEditIndex = -1;
        window->textEditPage = -1;
        window->textEditBox = nullptr;
        window->whiteboardTexts.clear();
        window->fn_sideBarRight_baiban();
    }
};

QTEST_MAIN(PagesTest)
#include "pages_qtest.moc"
