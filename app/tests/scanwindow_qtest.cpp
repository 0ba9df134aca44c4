// The scan button of the main window with the demo camera showing pictures
// of a sheet on a desk: every format, every quarter turn, the user's cut,
// the notices and the failure hint, and one timed scan on the real timers.
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <optional>

#include "appcontext.h"
#include "controlcenter.h"
#include "fulltemporaryfolder.h"
#include "myvideo.h"
#include "pdf_reader.h"
#include "scan_scenes.h"
#include "scanstate.h"
#include "settings.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "timedscanfailure.h"
#include "unwritablefolder.h"
#include "tavrenix_form.h"

namespace {
constexpr int kWaitMs = 60000;
const char* const kSuffixes[] = {"jpg", "png", "tiff", "pdf"};
const char* const kReadAs[] = {"jpeg", "png", "tiff"};
}  // namespace

class ScanWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir pictures;
    QTemporaryDir out;
    std::unique_ptr<Tavrenix> window;
    int shownTurn = -1;
    QList<QUrl> opened;

    Ui_Tavrenix* ui() { return window->ui; }

    QString picturePath(int turns) const { return pictures.filePath(QString("desk_%1.png").arg(turns)); }

    // The demo camera restarted on a picture; returns once its frame arrived.
    void showPicture(const QString& path)
    {
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(path));
        window->controlCenter->closeCamera();
        {
            QMutexLocker lock(&window->frameMutex);
            window->rawFrame = QImage();
        }
        window->controlCenter->openCamera(readResolutionIndex(settingkeys::resolutionTeaching, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!frame().isNull(), kWaitMs);
    }

    QImage frame()
    {
        QMutexLocker lock(&window->frameMutex);
        return window->rawFrame.copy();
    }

    void chooseFormat(int autoChoice, int format)
    {
        ui()->scan_page2_combobox_auto->setCurrentIndex(autoChoice);
        window->scan_mode_doc_combobox_setAutoScan(autoChoice);
        ui()->scan_page2_combobox_jpeg->setCurrentIndex(format);
    }

    void hideNotices()
    {
        ui()->scan_tishi_widget->hide();
        ui()->scan_code_fail_widget->hide();
    }

    // Presses scan and waits for its notice: path gets the saved file, or
    // stays empty when the failure hint came instead.
    void scanAndWait(QString& path)
    {
        path.clear();
        hideNotices();
        window->scan_mode_doc_scan();
        if (!ui()->scan_code_fail_widget->isHidden())
            return;
        // The page is made off the GUI thread: nothing is reported yet.
        QVERIFY(ui()->scan_tishi_widget->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_tishi_widget->isHidden() || !ui()->scan_code_fail_widget->isHidden(),
                                 kWaitMs);
        const QString text = ui()->scan_tishi_text->text();
        if (ui()->scan_code_fail_widget->isHidden() && text.startsWith("Scan saved to "))
            path = text.mid(14);
    }

    QImage readBack(const QString& path, int format)
    {
        if (format == 3)
            return pdftest::renderFirstPage(path, out.filePath("render"));
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        if (reader.format() != QByteArray(kReadAs[format]))
            return QImage();
        return reader.read();
    }

public slots:
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);  // the icons, as the program's main registers them
        resetSettings();
        AppContext::writeSetting("root/user_image_save_dir", out.path());
        AppContext::writeSetting("root/resolution_teaching", "3");
        const QImage sheet = scantest::printedSheet();
        for (int turns = 0; turns < 4; ++turns)
            QVERIFY(scantest::deskPicture(sheet, turns, true).save(picturePath(turns)));
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picturePath(0)));
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        QCOMPARE(saveDir, out.path());
        ui()->stackedWidget->setCurrentIndex(1);
        QDesktopServices::setUrlHandler("file", this, "openUrl");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("file");
        window.reset();
    }

    void init()
    {
        scanPage().setScanManualCrop(false);
        scanPage().setScanAutoOrientation(true);
        ui()->scan_video->clearSelection();
    }

    void everyFormatOfEveryTurnIsSavedUpright_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("format");
        for (int turns = 0; turns < 4; ++turns)
            for (int format = 0; format < 4; ++format)
                QTest::addRow("%d quarter turns, %s", turns, kSuffixes[format]) << turns << format;
    }

    void everyFormatOfEveryTurnIsSavedUpright()
    {
        QFETCH(int, turns);
        QFETCH(int, format);
        if (turns != shownTurn) {
            showPicture(picturePath(turns));
            shownTurn = turns;
        }
        chooseFormat(0, format);
        QString path;
        scanAndWait(path);
        QVERIFY2(!path.isEmpty(), qPrintable(ui()->scan_code_text->text()));
        const QRegularExpression name(QRegularExpression::escape(out.path() + "/" + todayString) + "_\\d{5}\\." +
                                      kSuffixes[format] + "$");
        QVERIFY2(name.match(path).hasMatch(), qPrintable(path));
        if (format == 3)
            QCOMPARE(pdftest::pdfInfo(path).pages, 1);
        const QImage page = readBack(path, format);
        QVERIFY(scantest::isSheetAlone(page));
        QVERIFY(scantest::looksUpright(page));
        // The job's temporary picture went with the job.
        QCOMPARE(QDir(QFileInfo(privateTempPath("x")).path()).entryList({"scan_page_*"}, QDir::Files), QStringList());
    }

    // The rectangle drawn on the view, scaled to the frame, is what is saved;
    // without a rectangle the whole frame is, unrectified.
    void manualCropIsHonoured()
    {
        window->scan_mode_doc_manual();
        QVERIFY(scanPage().scanManualCrop());
        scanPage().setScanAutoOrientation(false);
        chooseFormat(0, 1);
        const QImage shown = frame();
        ui()->scan_video->setGeometry(0, 0, shown.width() / 2, shown.height() / 2);
        ui()->scan_video->selection = QRect(QPoint(100, 50), QPoint(400, 250));
        QString cutPath;
        scanAndWait(cutPath);
        QVERIFY(!cutPath.isEmpty());
        QCOMPARE(QImage(cutPath).convertToFormat(QImage::Format_RGB888), shown.copy(200, 100, 600, 400));

        ui()->scan_video->clearSelection();
        QString wholePath;
        scanAndWait(wholePath);
        QCOMPARE(QImage(wholePath).size(), shown.size());
        window->scan_mode_doc_manual();
        QVERIFY(!scanPage().scanManualCrop());
    }

    void failuresShowTheFailureHintNeverSaved()
    {
        chooseFormat(0, 0);
        const QString kept = saveDir;
        // A missing folder is made again; one that cannot be written fails, and says why.
        saveDir = unwritableFolder(out.filePath("denied"));
        QString path;
        scanAndWait(path);
        QVERIFY(path.isEmpty());
        QVERIFY(ui()->scan_tishi_widget->isHidden());
        const QString notice = ui()->scan_code_text->text();
        QVERIFY2(notice.startsWith("Could not save " + saveDir + "/") &&
                     (notice.endsWith(": folder missing") || notice.endsWith(": folder not writable")),
                 qPrintable(notice));
        saveDir = kept;

        // Before the first frame: nothing is named, nothing counted.
        window->controlCenter->closeCamera();
        {
            QMutexLocker lock(&window->frameMutex);
            window->rawFrame = QImage();
        }
        const QString counter = AppContext::readSetting("root/user_image_save_num", "");
        const QStringList before = QDir(out.path()).entryList(QDir::Files);
        scanAndWait(path);
        QVERIFY(path.isEmpty());
        QVERIFY(!ui()->scan_code_fail_widget->isHidden());
        QCOMPARE(AppContext::readSetting("root/user_image_save_num", ""), counter);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), before);
        showPicture(picturePath(0));
        shownTurn = 0;
    }

    void fullTemporaryFolderFailsAPdfScanWithItsName_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A PDF is written from a page image in the temporary folder: when that
    // folder is full, the notice says so and does not blame the save folder.
    void fullTemporaryFolderFailsAPdfScanWithItsName()
    {
        QFETCH(FullDiskWay, way);
        FullTemporaryFolder temp(way);
        if (!temp.ready())
            QSKIP(qPrintable(temp.whyNot()));
        chooseFormat(0, 3);
        const QStringList before = QDir(saveDir).entryList(QDir::Files);
        QString path;
        scanAndWait(path);
        QVERIFY(path.isEmpty());
        QCOMPARE(ui()->scan_code_text->text(), temp.notice());
        QCOMPARE(QDir(saveDir).entryList(QDir::Files), before);
        hideNotices();
        chooseFormat(0, 0);
    }

    // The OCR export shows its own notice when it ends; the press shows none.
    void ocrFormatsLeaveTheNoticeToTheExport()
    {
        chooseFormat(0, 5);
        hideNotices();
        window->scan_mode_doc_scan();
        QTRY_COMPARE_WITH_TIMEOUT(window->scanJobsPending, 0, kWaitMs);
        QVERIFY(ui()->scan_tishi_widget->isHidden());
        QVERIFY(ui()->scan_code_fail_widget->isHidden());
        // The export reports on its own; it must not land on a later test's notice.
        QTRY_VERIFY_WITH_TIMEOUT(
            !ui()->scan_tishi_widget->isHidden() && ui()->scan_tishi_text->text().endsWith(".xlsx"), kWaitMs);
    }

    void noticeSitsAtTheBottomAndOpensTheFolderOnce()
    {
        window->fn_showCodeFailTip(2);
        window->fn_showScanTip("Scan saved to /a/b.jpg");
        QVERIFY(ui()->scan_code_fail_widget->isHidden());  // one place, one notice
        window->fn_showScanTip("Scan saved to /a/c.jpg");
        const AppContext* ctx = AppContext::instance();
        const int w = ui()->scan_tishi_text->width();
        const QRect shown = ui()->scan_tishi_widget->geometry();
        QCOMPARE(shown.size(), QSize(w + 270, 48));
        QCOMPARE(shown.y(), ctx->screenHeight - 64);
        QCOMPARE(ui()->scan_tishi_openDir->geometry(), QRect(w + 120, 0, 150, 48));
        opened.clear();
        QTest::mouseClick(ui()->scan_tishi_openDir, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(saveDir)});
        QVERIFY(ui()->scan_tishi_widget->isHidden());
    }

    void noticeKeepsClearOfBothBars_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("centred");
        QTest::newRow("short notice, full screen") << 1920 << "Scan failed. Please try again." << true;
        QTest::newRow("long path, 1280 x 720 window")
            << 1280
            << "Could not save /home/teacher/Documents/Class 5b/Photos/2026_12_18_00010.jpg: folder not writable"
            << false;
    }

    // The scan button lies in the right bar, the exposure controls at the
    // left pane's foot: a notice too wide for the room between them moves
    // aside and wraps, and covers neither.
    void noticeKeepsClearOfBothBars()
    {
        QFETCH(int, screenWidth);
        QFETCH(QString, text);
        QFETCH(bool, centred);
        AppContext* ctx = AppContext::instance();
        const int keptWidth = ctx->screenWidth;
        const QRect keptBar = ui()->scan_right_bar->geometry();
        ctx->screenWidth = screenWidth;
        ui()->scan_right_bar->setGeometry(screenWidth - 300, 64, 300, ctx->screenHeight - 64);
        const bool barHidden = ui()->scan_right_bar->isHidden();
        ui()->scan_right_bar->setHidden(false);

        window->fn_showScanFailTip(text);
        const QRect shown = ui()->scan_code_fail_widget->geometry();
        QVERIFY(!shown.intersects(ui()->scan_right_bar->geometry()));
        QVERIFY(!shown.intersects(ui()->scan_left_bar->geometry()));
        if (centred)
            QCOMPARE(shown.x(), (screenWidth - shown.width()) / 2);

        hideNotices();
        ui()->scan_right_bar->setHidden(barHidden);
        ui()->scan_right_bar->setGeometry(keptBar);
        ctx->screenWidth = keptWidth;
    }

    // Also with the choice turned to "Off" meanwhile: the press still stops.
    void secondPressWithinHalfASecondStartsNothing()
    {
        chooseFormat(1, 0);
        hideNotices();
        window->scan_mode_doc_scan();
        QVERIFY(scanPage().scanAutoRunning());
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Stop Auto Scan"));
        chooseFormat(0, 0);
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Scan"));
        window->scan_mode_doc_scan();
        QVERIFY(!scanPage().scanAutoRunning());
        QVERIFY(!window->autoScanTimer->isActive() && !window->countdownTimer->isActive());
        QCOMPARE(ui()->scan_page2_btn_scan->text(), QString(" Start Auto Scan"));
        QVERIFY(ui()->scan_tishi_widget->isHidden());
        QVERIFY(!ui()->scan_code_fail_widget->isHidden());
        QCOMPARE(ui()->scan_code_text->text(),
                 QString("No scans were saved: the timed scan was stopped before its first capture"));
    }

    void timedScanWithEveryCaptureFailedSaysSo_data()
    {
        QTest::addColumn<bool>("temporaryFull");
        QTest::newRow("save folder not writable") << false;
        QTest::newRow("temporary folder full") << true;
    }

    // Every capture failed: the closing notice says nothing was saved and
    // why, naming the folder that could not be written.
    void timedScanWithEveryCaptureFailedSaysSo()
    {
        QFETCH(bool, temporaryFull);
        const QString kept = saveDir;
        std::optional<FullTemporaryFolder> temp;
        QStringList expected;
        if (temporaryFull) {
            temp.emplace(FullDiskWay::FileSizeLimit);
            if (!temp->ready())
                QSKIP(qPrintable(temp->whyNot()));
            chooseFormat(1, 3);  // a PDF is written from a picture in the temporary folder
            expected << "No scans were saved: the temporary folder " + temp->folder() +
                            " could not be written: disk full";
        } else {
            chooseFormat(1, 0);
            saveDir = unwritableFolder(out.filePath("denied-timed"));  // a missing one would be made again
            for (const char* cause : {"folder not writable", "folder missing"})
                expected << "No scans were saved: the page could not be written to " + saveDir + ": " + cause;
        }
        hideNotices();
        window->scan_mode_doc_scan();
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_code_fail_widget->isHidden(), kWaitMs);
        // The next countdown keeps clear of the failure's file name (the
        // notice held up meanwhile, however slow the machine).
        window->codeFailTipTimer->stop();
        ui()->scan_tishi_label->clear();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->scan_tishi_label->text().startsWith("Capturing in "), kWaitMs);
        QVERIFY(!ui()->scan_code_fail_widget->isHidden());
        QVERIFY(!ui()->scan_tishi_label->geometry().intersects(ui()->scan_code_fail_widget->geometry()));
        window->scan_mode_doc_scan();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->scan_code_text->text().startsWith("No scans were saved"), kWaitMs);
        QVERIFY(ui()->scan_tishi_widget->isHidden());
        QVERIFY2(expected.contains(ui()->scan_code_text->text()), qPrintable(ui()->scan_code_text->text()));
        saveDir = kept;
        ui()->scan_tishi_label->clear();  // the next run's countdown is waited for by its text
    }

    void timedScanSummaryInChinese_data()
    {
        using Kind = TimedScanFailure::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("stopped") << int(Kind::None)
                                 << QString::fromUtf8("未保存任何扫描：定时扫描在第一次拍摄前已停止");
        QTest::newRow("no picture") << int(Kind::NoPicture) << QString::fromUtf8("未保存任何扫描：相机没有画面");
        QTest::newRow("no page") << int(Kind::NoPage) << QString::fromUtf8("未保存任何扫描：无法从相机画面生成页面");
        QTest::newRow("save folder") << int(Kind::SaveFolder)
                                     << QString::fromUtf8("未保存任何扫描：页面无法写入 /x: 文件夹不可写入");
        QTest::newRow("temporary folder")
            << int(Kind::TemporaryFolder) << QString::fromUtf8("未保存任何扫描：无法写入临时文件夹 /x: 磁盘已满");
    }

    // The summary is worded when shown, in the language then in force.
    void timedScanSummaryInChinese()
    {
        QFETCH(int, kind);
        QFETCH(QString, chinese);
        TimedScanFailure failure;
        failure.kind = TimedScanFailure::Kind(kind);
        failure.folder = "/x";
        failure.cause = failure.kind == TimedScanFailure::Kind::SaveFolder ? savefailure::Cause::FolderNotWritable
                                                                           : savefailure::Cause::DiskFull;
        QTranslator cn;
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
        QCoreApplication::installTranslator(&cn);
        const QString shown = failure.summary();
        QCoreApplication::removeTranslator(&cn);
        QCoreApplication::processEvents();  // the window is re-texted here, not in the next test
        QCOMPARE(shown, chinese);
    }

    // Three seconds a page on the real timers, with the countdown, until the
    // second press; the notice counts what was saved.
    void timedScanSavesOnePagePerPeriodUntilStopped()
    {
        chooseFormat(1, 1);
        const QStringList before = QDir(out.path()).entryList({"*.png"}, QDir::Files);
        const auto saved = [&] {
            QStringList now = QDir(out.path()).entryList({"*.png"}, QDir::Files);
            for (const QString& old : before)
                now.removeAll(old);
            return now;
        };
        hideNotices();
        ui()->scan_tishi_label->clear();  // the form's own text starts with "Capturing in " too
        window->scan_mode_doc_scan();
        QTRY_VERIFY_WITH_TIMEOUT(ui()->scan_tishi_label->text().startsWith("Capturing in "), kWaitMs);
        QVERIFY(!ui()->scan_tishi_label->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(saved().size() >= 2, kWaitMs);
        window->scan_mode_doc_scan();
        QVERIFY(ui()->scan_tishi_label->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_tishi_widget->isHidden(), kWaitMs);
        const QStringList pages = saved();
        QCOMPARE(ui()->scan_tishi_text->text(), QString("%1 scans saved to %2").arg(pages.size()).arg(saveDir));
        for (const QString& name : pages) {
            const QImage page(out.filePath(name));
            QVERIFY(scantest::isSheetAlone(page) && scantest::looksUpright(page));
        }
    }
};

QTEST_MAIN(ScanWindowTest)
#include "scanwindow_qtest.moc"
