// The main window as built with the demo camera: construction order results,
// the slot table the jobs and tools rely on, the quit question, the frozen
// picture's removal, and the scan page's geometry and option services.
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "appcontext.h"
#include "logger.h"
#include "closedialog.h"
#include "codereader.h"
#include "framestate.h"
#include "myvideo.h"
#include "scanstate.h"
#include "tavrenix.h"
#include "tavrenix_form.h"

namespace {

constexpr int kWait = 60000;  // bound only: waits end as soon as their condition holds

// Every slot in its binding order; signatures as the meta-object normalises them.
const char* const kSlots[] = {
    "setUIState(bool)",
    "f_getVideoFrame(QImage)",
    "setDeviceExist_slots(bool)",
    "func_stacked_widget_change(int)",
    "func_topBar_settings()",
    "func_topBar_settings_changeResolution(int)",
    "func_topBar_settings_changeLanguage()",
    "func_topBar_hideAndShowBar()",
    "func_topBar_zuidahua()",
    "func_topBar_guanbi()",
    "func_topBar_guanbi_receive(bool)",
    "fn_topBar_update()",
    "func_sideBarLeft_dongjie()",
    "func_sideBarLeft_duijiao()",
    "fn_sideLeftStatusChange_mutex(int)",
    "func_sideBarLeft_suofang_QSlider(int)",
    "func_sideBarLeft_xuanzhuan_Left()",
    "func_sideBarLeft_xuanzhuan_Right()",
    "func_sideBarLeft_jingxiang_Hor()",
    "func_sideBarLeft_jingxiang_Ver()",
    "fn_changeToolBarStatus()",
    "func_toolBar_paizhao()",
    "func_toolBar_luxiang()",
    "func_toolBar_luxiang_mute()",
    "func_toolBar_luxiang_unmute()",
    "func_toolBar_luxiang_pause()",
    "func_toolBar_luxiang_resume()",
    "func_toolBar_luxiang_stop()",
    "fn_drawText()",
    "fn_drawText_buildTextObj(WenziPizhuStruct&,bool)",
    "fn_drawText_changeText(QString)",
    "fn_drawText_fontName()",
    "fn_drawText_fontSize()",
    "fn_drawText_weight(bool)",
    "fn_drawText_italic(bool)",
    "fn_drawText_underline(bool)",
    "fn_drawText_color()",
    "fn_drawText_showColorDialog(int)",
    "fn_drawText_undo()",
    "fn_drawText_redo()",
    "fn_drawText_clear()",
    "getDrawTextState()",
    "fn_drawText_setStateChexiaoDialog()",
    "func_toolBar_huabipizhu()",
    "func_toolBar_huabipizhu_setStateChexiaoDialog()",
    "func_toolBar_huabipizhu_setPen()",
    "func_toolBar_huabipizhu_showYanseDialog(int)",
    "fn_DrawPen_setCursor(PmDrawType)",
    "func_toolBar_huabipizhu_setType(PmDrawType)",
    "func_toolBar_huabipizhu_setWidth(int)",
    "func_toolBar_huabipizhu_setColor(QColor)",
    "func_toolBar_huabipizhu_chexiao()",
    "func_toolBar_huabipizhu_huifu()",
    "func_toolBar_huabipizhu_qingkong()",
    "fn_mask()",
    "fn_mask_create(int)",
    "fn_mask_close(int)",
    "fn_tts()",
    "fn_tts_finish(QString)",
    "func_sideBarRight_changePage_ChexiaoDialog(int)",
    "func_sideBarRight_changePage(int)",
    "fn_sideBarRight_baiban()",
    "fn_sideBarRight_duibi()",
    "fn_whiteBoard_change(int)",
    "fn_imageTiles_change(int)",
    "scan_slots_dongjie()",
    "scan_slots_duijiao()",
    "scan_slots_suofang(int)",
    "scan_slots_rotate_left()",
    "scan_slots_rotate_right()",
    "scan_slots_mirror_hor()",
    "scan_slots_mirror_ver()",
    "fn_scan_baoguang()",
    "scan_slots_baoguang(int)",
    "scan_lineEdit_baoguang_return()",
    "scan_mode_doc_combobox_setAutoScan(int)",
    "scan_mode_doc_manual()",
    "scan_mode_doc_manual_asQImage(QImage)",
    "scan_mode_doc_orientation()",
    "scan_mode_doc_scan()",
    "scan_mode_doc_autoScan()",
    "scan_ocr(QImage,QString)",
    "scan_ocr_finish(int,QString)",
    "scan_mode_code_qr()",
    "scan_mode_code_bar()",
    "scan_mode_code_scan()",
    "fn_code_finish(bool,QString)",
    "fn_code_getManualImage(QImage)",
    "scan_mode_code_open()",
    "scan_info_timer_slots()",
};

// Returns the entry texts from top to bottom, so that one list comparison checks wording, order
// and count together. An empty box gives an empty list.
QStringList comboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and all of them work on the same
// window. Whatever a test leaves in the window, the scan page state or the live view is what the
// next one finds, so a test that toggles something has to toggle it back unless init() resets it.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;
    // Filled only while the window is being built, then searched by constructionLogsItsSteps().
    // The sink keeps a reference to this stream and not a copy, so the stream has to outlive the
    // sink.
    std::ostringstream constructionLog;

    // Goes through the window at each call, so it must not be used once the last test has reset
    // the window.
    Ui_Tavrenix* ui() { return window->ui; }

private slots:
    // One window for the whole run, as in the program: building one loads the
    // recognition engines. The test that destroys it comes last.
    void initTestCase()
    {
        // Fonts and screen geometry are loaded before the window is built. A later test compares
        // the window's size with the context's screenWidth and screenHeight.
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        LOGI("main window test starts");  // creates the program's logger
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(constructionLog);
        // spdlog::get() returns an empty pointer for a name that is not registered, so the log
        // line above has to come before this one.
        spdlog::get("tavrenix")->sinks().push_back(sink);
        window = std::make_unique<Tavrenix>();
        // Takes off the last sink, which is the one pushed above as long as the constructor adds
        // none of its own. From here on, log lines no longer reach the stream, and the order test
        // sees construction alone.
        spdlog::get("tavrenix")->sinks().pop_back();
    }

    // The construction's and the model loading's lines, in their order and
    // with their function names.
    void constructionLogsItsSteps()
    {
        // Each entry stops at the colon after the source file's name, so the number that follows
        // it in the log may change freely while message and file stay fixed.
        const QStringList expected = {
            QString::fromUtf8("启动控制中心-begin [tavrenix_frame.cpp:"),
            QString::fromUtf8("启动控制中心-init-end [tavrenix_frame.cpp:"),
            "init ocr end 0 [tavrenix_frame.cpp:",
            "init ui begin [tavrenix_frame.cpp:",
            "init ui end [tavrenix_frame.cpp:",
            "load onnx begin [tavrenix_models.cpp:",
            "load onnx end [tavrenix_models.cpp:",
            "load ocr begin [tavrenix_models.cpp:",
            "load ocr end [tavrenix_models.cpp:",
            "load crop begin [tavrenix_models.cpp:",
            "load crop end [tavrenix_models.cpp:",
        };
        const QString log = QString::fromStdString(constructionLog.str());
        // Search position that makes the order count: each entry is looked for only behind the
        // previous match. Other log lines may stand in between.
        int from = 0;
        for (const QString& line : expected) {
            const int at = log.indexOf(line, from);
            QVERIFY2(at >= 0, qPrintable(line));
            // Cuts out the rest of the log line, from the match up to the newline, because the
            // function name stands at its very end.
            const int end = log.indexOf('\n', at);
            const QString whole = log.mid(at, end - at);
            // The entry's file name selects the expected function: an entry with "models" in it
            // must end in loadHCMath, the others in the constructor.
            QVERIFY2(whole.endsWith(line.contains("models") ? ":Tavrenix::loadHCMath]" : ":Tavrenix::Tavrenix]"),
                     qPrintable(whole));
            from = at + line.size();
        }
    }

    // Runs before each test function and each data row. The scan page state is reached through
    // scanPage() and not through the window, so it is put back here: right bar collapsed (-1), no
    // manual crop, no outline.
    void init()
    {
        scanPage().setScanRightBarMode(-1);
        scanPage().setScanManualCrop(false);
        scanPage().setScanOutlineShown(0);
    }

    void constructionOpensThePresentPageWithTheCamera()
    {
        const AppContext* ctx = AppContext::instance();
        QCOMPARE(ui()->stackedWidget->currentIndex(), 0);
        QCOMPARE(ui()->stackedWidget->geometry(), QRect(0, 0, ctx->screenWidth, ctx->screenHeight));
        QCOMPARE(window->size(), QSize(ctx->screenWidth, ctx->screenHeight));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->testAttribute(Qt::WA_StaticContents));
        QVERIFY(window->lastCameraCount > 0);  // the demo camera
    }

    void dynamicPropertiesAndTileLists()
    {
        QCOMPARE(ui()->side_right_bar_new->property("page"), QVariant(0));
        for (const char* name : {"h_zoom", "h_rotate", "h_mirror", "h_attribute"})
            QCOMPARE(ui()->side_left_bar->property(name), QVariant(false));
        // The lists count from 0 while the form's names count from 1: index 2 holds duibi_widget_3
        // and index 5 holds duibi_w6_label.
        QCOMPARE(window->tileWidgets.size(), 6);
        QCOMPARE(window->tileWidgets.at(2), static_cast<QWidget*>(ui()->duibi_widget_3));
        QCOMPARE(window->tileLabels.at(5), ui()->duibi_w6_label);
        QVERIFY(window->cropHandle);  // the outline model holds no files
    }

    void everySlotIsARealSlotInOrder()
    {
        const QMetaObject* meta = window->metaObject();
        QStringList actual;
        // Starting at methodOffset() leaves out the slots inherited from the Qt base classes. The
        // meta-object lists methods in declaration order, and the type check drops the signals.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Slot)
                actual << QString::fromLatin1(meta->method(i).methodSignature());
        QStringList expected;
        for (const char* s : kSlots)
            expected << s;
        // Compares whole lists, so adding, renaming, moving or retyping a slot of the window fails
        // here until kSlots is changed to match.
        QCOMPARE(actual, expected);
        QVERIFY(meta->indexOfSignal("setDeviceExist_signals(bool)") >= 0);
        QVERIFY(meta->indexOfSignal("changeButtonState_toDrawText()") >= 0);
    }

    // Background jobs report back by name with a queued call.
    void jobsCanReportByName()
    {
        // invokeMethod() returns false when no method has this name and these argument types. With
        // a queued connection, true means only that the call was posted, not that it has run.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "fn_code_finish", Qt::QueuedConnection, Q_ARG(bool, true),
                                          Q_ARG(QString, "x")));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "scan_ocr_finish", Qt::QueuedConnection, Q_ARG(int, 0),
                                          Q_ARG(QString, "/tmp/a.txt")));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "fn_tts_finish", Qt::QueuedConnection, Q_ARG(QString, "text")));
        // Delivers the three posted calls now, so that they run inside this test and not in the
        // middle of a later one.
        QCoreApplication::processEvents();
    }

    void languageChangePutsFormTextsBack()
    {
        // Overwrites the form's text first, so the comparison below can pass only if the event
        // really set it again.
        ui()->present_notDevice_title->setText("shown text");
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers the event before it returns, so the label can be checked at once
        // without waiting.
        QCoreApplication::sendEvent(window.get(), &change);
        QCOMPARE(ui()->present_notDevice_title->text(), QString::fromUtf8("标题"));
    }

    void quitQuestionCancelKeepsTheWindow()
    {
        window->show();
        window->func_topBar_guanbi();
        // The QPointer turns null when the dialog object is destroyed. That lets the test tell the
        // window letting go of the dialog, which is immediate, from the object's deletion, which
        // comes later.
        QPointer<CloseDialog> dialog = window->closeDialog;
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->size(), window->size());
        auto* panel = dialog->findChild<QWidget*>("widget");
        QCOMPARE(panel->geometry().center(), dialog->rect().center());

        QTest::mouseClick(dialog->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        QVERIFY(!window->closeDialog);
        QVERIFY(window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWait);  // released with a deferred delete
    }

    void quitQuestionQuitEndsTheEventLoop()
    {
        window->show();
        // A quit asked for before exec() has started would have no effect. The zero timer fires
        // only once the loop is running, so the question is opened and answered inside it.
        QTimer::singleShot(0, window.get(), [this] {
            window->func_topBar_guanbi();
            QTest::mouseClick(window->closeDialog->findChild<QPushButton*>("pushButton_2"), Qt::LeftButton);
        });
        // Safety net only: the quit itself must end the loop.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(3); });
        // The quit button must end the loop with 0. The safety timer ends it with 3, so a quit
        // that does not work shows up as a failed comparison and not as a hang.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!window->isVisible());
    }

    void ratioRect_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("rw");
        QTest::addColumn<int>("rh");
        QTest::addColumn<QRect>("expected");
        // Whole steps of the ratio that fit: 1320 / 4 = 330 across and 1016 / 3 = 338 down. The
        // smaller, 330, gives 1320 x 990. The 26 rows left over are split evenly, so the top is 64
        // + 13 = 77.
        QTest::newRow("wide area, 4:3") << QRect(300, 64, 1320, 1016) << 4 << 3 << QRect(300, 77, 1320, 990);
        // Here the width is the limit: 800 / 16 = 50 steps against 1000 / 9 = 111, giving 800 x
        // 450 with (1000 - 450) / 2 = 275 above it.
        QTest::newRow("tall area, 16:9") << QRect(0, 0, 800, 1000) << 16 << 9 << QRect(0, 275, 800, 450);
        QTest::newRow("exact fit") << QRect(10, 10, 160, 90) << 16 << 9 << QRect(10, 10, 160, 90);
        // Here the height is the limit: 600 / 4 = 150 steps against 1000 / 3 = 333, giving 450 x
        // 600 with 275 on the left.
        QTest::newRow("upright 3:4") << QRect(0, 0, 1000, 600) << 3 << 4 << QRect(275, 0, 450, 600);
    }

    void ratioRect()
    {
        QFETCH(QRect, area);
        QFETCH(int, rw);
        QFETCH(int, rh);
        QFETCH(QRect, expected);
        QCOMPARE(Tavrenix::fn_ratioRect(area, rw, rh), expected);
    }

    void ratioRectSmallerThanOneStepIsEmptyAtTheCentre()
    {
        // Two rows hold no whole step of 3, so the size comes to 0 although the width alone would
        // hold two steps of 4. The middle of the width is 5, and one pixel either way is accepted.
        const QRect r = Tavrenix::fn_ratioRect(QRect(0, 0, 10, 2), 4, 3);
        QVERIFY(r.isEmpty());
        QCOMPARE(r.width(), 0);
        QVERIFY(qAbs(r.x() - 5) <= 1);
    }

    void scanViewAreaIsTheStripBetweenTheBars()
    {
        ui()->scan_left_bar->setGeometry(0, 64, 300, 1000);
        ui()->scan_right_bar->setGeometry(1620, 64, 300, 1000);
        // The strip starts at the left bar's right edge, 0 + 300, and ends at the right bar's left
        // edge, 1620, so it is 1320 wide. Top and height are those of the bars.
        QCOMPARE(window->fn_scanViewArea(), QRect(300, 64, 1320, 1000));
    }

    void rightBarOpensAndCollapsesWithTheOutline()
    {
        // init() has left the bar collapsed at -1, so this call opens it. The same call on an open
        // bar closes it.
        window->fn_scanRightBar_mode(0);
        QCOMPARE(scanPage().scanRightBarMode(), 0);
        QCOMPARE(scanPage().scanOutlineShown(), 1);
        QCOMPARE(ui()->scan_right_stackedWidget->currentIndex(), 0);
        QVERIFY(ui()->scan_right_btn_2->isHidden());

        window->fn_scanRightBar_mode(0);  // the shown button again collapses
        QCOMPARE(scanPage().scanRightBarMode(), -1);
        QCOMPARE(scanPage().scanOutlineShown(), 0);
        QVERIFY(ui()->scan_right_stackedWidget->isHidden());

        window->fn_scanRightBar_mode(1);
        QCOMPARE(scanPage().scanRightBarMode(), 1);
        QVERIFY(window->codeScanFrame);
        QCOMPARE(window->codeScanFrame->objectName(), QString("HCodeScan"));
        // The window clears its own pointer at once, while the viewfinder object goes later. The
        // QPointer keeps watching it after the member is null.
        QPointer<HCodeScan> frame = window->codeScanFrame;
        window->fn_scanRightBar_mode(1);
        QVERIFY(!window->codeScanFrame);
        QTRY_VERIFY_WITH_TIMEOUT(!frame, kWait);
    }

    void scanZoomMovesOneStepPerChange_data()
    {
        // Each row starts with 1, which gives every sequence the same starting point of step 50
        // and 100 percent, whatever zoom the previous row left in the shared window.
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("percent");
        QTest::newRow("1 to 2") << QList<int>{1, 2} << 51 << 104;
        QTest::newRow("back to 1") << QList<int>{1, 2, 1} << 50 << 100;
        // The jump from 3 to 10 counts as one change, so three changes after the 1 lead to step
        // 53.
        QTest::newRow("jump 3 to 10") << QList<int>{1, 2, 3, 10} << 53 << 115;
        // The value 20 is the exception to one step per change: reached straight from 1, it gives
        // step 70 and 265 percent.
        QTest::newRow("at 20") << QList<int>{1, 20} << 70 << 265;
    }

    void scanZoomMovesOneStepPerChange()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, step);
        QFETCH(int, percent);
        // A fixed view size makes the expected picture geometry below computable.
        ui()->scan_view->resize(400, 300);
        for (int v : values)
            window->scan_slots_suofang(v);
        QCOMPARE(window->scanZoomStep, step);
        QCOMPARE(window->scanZoomPercent, percent);
        // The label shows the last value passed in, not the percentage: after the jump to 10 it
        // reads 10.0X while the picture stands at 115 percent.
        QCOMPARE(ui()->zoom_num->text(), QString::number(values.last()) + ".0X");
        // Sizes are cut to whole pixels and the picture is centred, so it hangs over the view when
        // enlarged. At 265 percent it is 1060 x 795 in a view of 400 x 300, which puts its corner
        // at (-330, -247).
        const int w = int(400 * (percent / 100.0f));
        QCOMPARE(ui()->scan_video->geometry(),
                 QRect((400 - w) / 2, (300 - int(300 * (percent / 100.0f))) / 2, w, int(300 * (percent / 100.0f))));
    }

    void quarterTurnRefitsTheScanViewUpright()
    {
        // These bars leave a strip of 1320 x 1000, the area the turned view is fitted into. The
        // view's own 1024 x 768 set below is only a starting size.
        ui()->scan_left_bar->setGeometry(0, 64, 300, 1000);
        ui()->scan_right_bar->setGeometry(1620, 64, 300, 1000);
        ui()->scan_view->setGeometry(348, 64, 1024, 768);
        window->scan_slots_rotate_right();
        QCOMPARE(liveView().rotateAngle(), 90);
        // Upright means 3:4 here: 1000 / 4 = 250 steps, fewer than 1320 / 3 = 440, so the view
        // becomes 750 x 1000.
        QCOMPARE(ui()->scan_view->size(), QSize(750, 1000));
        QCOMPARE(ui()->scan_video->geometry(), QRect(0, 0, 750, 1000));
        window->scan_slots_rotate_left();
        QCOMPARE(liveView().rotateAngle(), 0);
        // Turning back does not restore the earlier 1024 x 768. The view is fitted to the strip
        // again at 4:3: 330 steps, 1320 x 990.
        QCOMPARE(ui()->scan_view->size(), QSize(1320, 990));
        // A left turn from 0 wraps to 270 and not to -90. The right turn after it wraps back to 0,
        // which also leaves the live view unturned for the tests that follow.
        window->scan_slots_rotate_left();
        QCOMPARE(liveView().rotateAngle(), 270);
        window->scan_slots_rotate_right();
        QCOMPARE(liveView().rotateAngle(), 0);
    }

    void freezeSavesTheShownFrameAndLocksTheControls()
    {
        const QString frozen = AppContext::instance()->frozenImagePath;
        // A file left by an earlier run would make both existence checks below meaningless.
        QFile::remove(frozen);
        {
            // The frame is replaced under the frame lock. The block ends before the slot is called
            // on this same thread, so the lock is free again by then.
            QMutexLocker lock(&window->frameMutex);
            window->displayFrame = QImage();
        }
        window->scan_slots_dongjie();  // before any frame: frozen, but no file
        QVERIFY(AppContext::instance()->scanFrozen);
        QVERIFY(!QFile::exists(frozen));
        QVERIFY(!ui()->zoom_slider->isEnabled() && !ui()->btn_baoguang->isEnabled());
        // The same slot freezes and unfreezes, so this second call must give the controls back.
        window->scan_slots_dongjie();
        QVERIFY(!AppContext::instance()->scanFrozen);
        QVERIFY(ui()->zoom_slider->isEnabled());

        QImage frame(64, 48, QImage::Format_RGB888);
        frame.fill(Qt::darkGreen);
        {
            QMutexLocker lock(&window->frameMutex);
            window->displayFrame = frame;
        }
        window->scan_slots_dongjie();
        QVERIFY(QFile::exists(frozen));
        // The size of 64 x 48 shows that the saved file holds the frame set just above.
        QCOMPARE(QImage(frozen).size(), frame.size());
        // Unfreezes again, since the tests after this one use the same window and its controls.
        window->scan_slots_dongjie();
    }

    void autoScanChoiceRefillsTheFormats()
    {
        // Choice 2 is the automatic scan, which offers only the picture formats and PDF. Choice 0
        // brings back Word, Excel and Text, and the window is left that way.
        window->scan_mode_doc_combobox_setAutoScan(2);
        QCOMPARE(comboItems(ui()->scan_page2_combobox_jpeg), (QStringList{"JPEG", "PNG", "TIFF", "PDF"}));
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Start Auto Scan"));
        window->scan_mode_doc_combobox_setAutoScan(0);
        QCOMPARE(comboItems(ui()->scan_page2_combobox_jpeg),
                 (QStringList{"JPEG", "PNG", "TIFF", "PDF", "Word", "Excel", "Text"}));
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Scan"));
    }

    void exposureBoxClampsToTheSliderRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // Text that holds no number gives the top of the range, -1, the same result as a number
        // that is too high, like the 5 in the last row.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("minus") << "-" << -1;
        QTest::newRow("below") << "-40" << -13;
        QTest::newRow("inside") << "-7" << -7;
        QTest::newRow("above") << "5" << -1;
    }

    void exposureBoxClampsToTheSliderRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        // Sets the range here so that the expected numbers do not depend on what the camera
        // offers.
        ui()->baoguang_slider->setRange(-13, -1);
        ui()->baoguang_num->setText(typed);
        window->scan_lineEdit_baoguang_return();
        QCOMPARE(ui()->baoguang_num->text(), QString::number(expected));
        QCOMPARE(ui()->baoguang_slider->value(), expected);
    }

    void manualCropTurnsTheOutlineOff()
    {
        // init() has switched manual crop off, so the first call turns it on and the second off.
        // Leaving it always shows the outline: it was 0 before this test and ends at 1.
        window->scan_mode_doc_manual();
        QVERIFY(scanPage().scanManualCrop());
        QCOMPARE(scanPage().scanOutlineShown(), 0);
        window->scan_mode_doc_manual();
        QVERIFY(!scanPage().scanManualCrop());
        QCOMPARE(scanPage().scanOutlineShown(), 1);
    }

    void onlyWebLinksAreOpened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("open");
        QTest::newRow("https") << "https://example.com/a?b=1" << true;
        // Offered only as printed with a small-letter scheme, as the pane shows links.
        QTest::newRow("http upper") << "HTTP://example.com" << false;
        // A well-formed address is not enough: the scheme has to be http or https, so file and smb
        // links are refused.
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("desktop entry path") << "/usr/share/applications/x.desktop" << false;
        QTest::newRow("other scheme") << "smb://host/share" << false;
        // The scheme alone does not make a link. Without a host the text is refused.
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("plain text") << "hello world" << false;
    }

    void onlyWebLinksAreOpened()
    {
        QFETCH(QString, text);
        QFETCH(bool, open);
        QCOMPARE(isOpenableWebLink(text), open);
    }

    void codeViewfinderDimsAllButItsFrame()
    {
        HCodeScan scan(nullptr, QRect(0, 0, 800, 600));
        // The frame of 500 x 350 is centred in the given area: (800 - 500) / 2 = 150 and (600 -
        // 350) / 2 = 125.
        QCOMPARE(scan.frame()->geometry(), QRect(150, 125, 500, 350));
        QCOMPARE(scan.frame()->styleSheet(), QString("border:1px solid #000;"));
        QImage image(scan.size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency means that any alpha read below was painted by the
        // viewfinder.
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and the child widgets, so only the
        // widget's own painting lands in the image.
        scan.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The point (10, 10) lies outside the frame and is dimmed with about half opacity, 128 of
        // 255. The point (400, 300) lies inside it and stays clear.
        QCOMPARE(qAlpha(image.pixel(10, 10)), 128);
        QCOMPARE(qAlpha(image.pixel(400, 300)), 0);

        // An empty rectangle selects the built-in size. The frame then sits at a fixed (60, 60)
        // and is not centred, which would put it at (220, 103).
        HCodeScan plain(nullptr, QRect());
        QCOMPARE(plain.size(), QSize(940, 557));
        QCOMPARE(plain.frame()->geometry(), QRect(60, 60, 500, 350));
    }

    void closingRemovesTheFrozenPictureButNotTileFiles()
    {
        const AppContext* ctx = AppContext::instance();
        const QString tile = ctx->tileSlots.value(0).tempImagePath;
        // Writes both files itself, so the result does not depend on what earlier tests left on
        // disk. Each file is closed at the end of its turn through the loop, before the window
        // goes.
        for (const QString& path : {ctx->frozenImagePath, tile}) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
            f.write("x");
        }
        // Destroys the shared window, so a test placed after this one would work on a null
        // pointer. The context is not part of the window and can still be asked for its paths.
        window.reset();
        QVERIFY(!QFile::exists(ctx->frozenImagePath));
        QVERIFY(QFile::exists(tile));
        // The window leaves tile files alone, so the test removes the one it wrote.
        QFile::remove(tile);
    }
};

// Supplies main() with the application object that widgets need, then runs the slots of the class
// in order.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_qtest.moc"
