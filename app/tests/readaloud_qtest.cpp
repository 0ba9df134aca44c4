// Read-aloud and the OCR export in the main window with the demo camera: the
// live page's text opens the read-aloud dialog, the loading overlay and the
// hint stay while any job runs, an export and a read-aloud at the same time
// each end with their own text, reports follow success or failure, and no
// job's page image is left behind.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "appcontext.h"
#include "fulltemporaryfolder.h"
#include "ocrloading.h"
#include "ocrpages.h"
#include "officereaders.h"
#include "readaloud.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "texttospeechdialog.h"
#include "tishidialog.h"

namespace {

constexpr int kWait = 60000;

// The demo camera's printed lines (platform/dorvix/demoscene.cpp).
const QString kDemoPage = QStringLiteral(
    "Lesson 4: Light and Shadow\nLight travels in straight lines.\nAn opaque object in its way blocks the light\n"
    "and casts a shadow behind it.\nThe lower the light, the longer the shadow.\n"
    "Task: measure the shadow of a pencil every\nhour and draw its length against the time.");

QString readUtf8(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList jobImagesLeft()
{
    const QDir temp(QFileInfo(AppContext::instance()->ocrTempImagePath).path());
    return temp.entryList({"a_ocr123*"}, QDir::Files);
}

}  // namespace

class ReadAloudTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;
    QTemporaryDir outputs;

    // Waits until both reports of a read-aloud job are in: the dialog of
    // this press is open.
    TextToSpeechDialog* waitForNewDialog(TextToSpeechDialog* previous)
    {
        if (!QTest::qWaitFor([&] { return window->ttsDialog && window->ttsDialog != previous; }, kWait))
            return nullptr;
        return window->ttsDialog;
    }

private slots:
    void initTestCase()
    {
        ocrpages::ensureGuiApp();
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        window = std::make_unique<Tavrenix>();
        window->show();
        // As the scan page's set-up leaves them.
        window->ui->scan_tishi_widget->hide();
        window->ui->scan_code_fail_widget->hide();
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QMutexLocker lock(&window->frameMutex);
                return !window->rawFrame.isNull();
            }(),
            kWait);
    }

    void cleanupTestCase() { window.reset(); }

    void readAloudOpensTheDialogWithThePagesText()
    {
        window->fn_tts();
        QVERIFY(window->ocrLoading);
        QVERIFY(window->ttsHint && window->ttsHint->isVisible());
        QVERIFY(window->ttsHint->text().startsWith("Correct the file"));
        TextToSpeechDialog* dialog = waitForNewDialog(nullptr);
        QVERIFY(dialog && dialog->isVisible());
        const QString text = dialog->textEdit->toPlainText();
        QVERIFY2(ocrpages::shareRightInOrder(kDemoPage, text) >= 0.9, qPrintable(text));
        QCOMPARE(dialog->lastText, text);
        QVERIFY(!window->ocrLoading);
        QVERIFY(!window->ttsHint);
        QVERIFY(jobImagesLeft().isEmpty());
    }

    // Reset in the dialog recognises the picture again into a fresh dialog.
    void resetStartsANewRecognition()
    {
        TextToSpeechDialog* first = window->ttsDialog;
        QVERIFY(first);
        QPointer<TextToSpeechDialog> old(first);
        first->btn_reset->click();
        QVERIFY(window->ocrLoading);
        QVERIFY(waitForNewDialog(first));
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), kWait);  // released with a deferred delete
    }

    void exportAndReadAloudAtOnceKeepTheirOwnText()
    {
        const ocrpages::Page page = ocrpages::englishPage();
        const QString output = outputs.filePath("together.txt");
        TextToSpeechDialog* previous = window->ttsDialog;
        window->scan_ocr(page.image, output);
        window->fn_tts();
        QCOMPARE(window->ocrLoadingJobs, 2);
        QPointer<OCRLoading> overlay = window->ocrLoading;
        TextToSpeechDialog* dialog = waitForNewDialog(previous);
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!window->ui->scan_tishi_widget->isHidden(), kWait);
        QCOMPARE(window->ui->scan_tishi_text->text(), "Scan saved to " + output);
        QVERIFY2(ocrpages::shareRightInOrder(page.lines.join('\n'), readUtf8(output)) >= 0.95,
                 qPrintable(readUtf8(output)));
        const QString spoken = dialog->textEdit->toPlainText();
        QVERIFY2(ocrpages::shareRightInOrder(kDemoPage, spoken) >= 0.9, qPrintable(spoken));
        QVERIFY(!spoken.contains("Document cameras"));
        QCOMPARE(window->ocrLoadingJobs, 0);
        QTRY_VERIFY_WITH_TIMEOUT(overlay.isNull(), kWait);
        QVERIFY(jobImagesLeft().isEmpty());
        window->ui->scan_tishi_widget->hide();
    }

    // The scan page's scan button with the Excel format: the live page's lines
    // land in the workbook's first column and the notice names the file.
    void scanButtonExportsTheLivePageAsAWorkbook()
    {
        window->ui->stackedWidget->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QMutexLocker lock(&window->frameMutex);
                return !window->rawFrame.isNull();
            }(),
            kWait);
        window->ui->scan_page2_combobox_auto->setCurrentIndex(0);
        window->ui->scan_page2_combobox_jpeg->setCurrentIndex(5);  // Excel
        window->ui->scan_page2_btn_scan->click();
        QTRY_VERIFY_WITH_TIMEOUT(window->ui->scan_tishi_text->text().endsWith(".xlsx"), kWait);
        const QString path = window->ui->scan_tishi_text->text().mid(QStringLiteral("Scan saved to ").size());
        QStringList cells = officereaders::xlsxSheetsAndColumnA(path);
        QCOMPARE(cells.mid(0, 2), (QStringList{"Sheet1", "|"}));
        const QString text = cells.mid(2).replaceInStrings("<none>", "").join('\n');
        QVERIFY2(ocrpages::shareRightInOrder(kDemoPage, text) >= 0.9, qPrintable(text));
        QTRY_VERIFY_WITH_TIMEOUT(!window->ocrLoading, kWait);
        QVERIFY(jobImagesLeft().isEmpty());
        window->ui->scan_tishi_widget->hide();
        window->ui->stackedWidget->setCurrentIndex(0);
    }

    // One overlay for all jobs; it goes with the last report, whichever it is.
    void overlayStaysUntilTheLastJobReports()
    {
        window->scan_holdLoading();
        window->scan_holdLoading();
        QPointer<OCRLoading> overlay = window->ocrLoading;
        QVERIFY(overlay);
        window->scan_ocr_finish(0, QStringLiteral("/x/page.xlsx"));
        QCOMPARE(window->ocrLoading, overlay.data());
        QVERIFY(!window->ui->scan_tishi_widget->isHidden());
        window->ui->scan_tishi_widget->hide();
        window->scan_ocr_finish(2, QStringLiteral("/x/page.txt"));
        QVERIFY(!window->ocrLoading);
        QTRY_VERIFY_WITH_TIMEOUT(overlay.isNull(), kWait);
        // A failure shows the failure hint, with why, never the saved notice.
        QVERIFY(!window->ui->scan_code_fail_widget->isHidden());
        QCOMPARE(window->ui->scan_code_text->text(), QStringLiteral("Could not save /x/page.txt: folder missing"));
        QVERIFY(window->ui->scan_tishi_widget->isHidden());
        window->ui->scan_code_fail_widget->hide();
    }

    void failedExportShowsTheFailureHint()
    {
        const QString notAFolder = outputs.filePath("plain");
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        window->scan_ocr(ocrpages::englishPage().image, notAFolder + "/page.xlsx");
        QTRY_VERIFY_WITH_TIMEOUT(!window->ui->scan_code_fail_widget->isHidden(), kWait);
        QVERIFY(window->ui->scan_tishi_widget->isHidden());
        QVERIFY(!window->ocrLoading);
        window->ui->scan_code_fail_widget->hide();
    }

    void fullTemporaryFolderIsNamedAsTheCause_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A full temporary folder, where the page is handed to recognition: the
    // read-aloud and every export format say so, not "Scan failed" or an
    // empty dialog, and blame neither the save folder nor the page.
    void fullTemporaryFolderIsNamedAsTheCause()
    {
        QFETCH(FullDiskWay, way);
        FullTemporaryFolder temp(way);
        if (!temp.ready())
            QSKIP(qPrintable(temp.whyNot()));
        TextToSpeechDialog* before = window->ttsDialog;
        delete window->savedTip;
        window->savedTip = nullptr;
        window->fn_tts();
        QTRY_VERIFY_WITH_TIMEOUT(!window->ttsHint, kWait);
        QCOMPARE(window->ttsDialog, before);
        QVERIFY(window->savedTip && window->savedTip->isVisible());
        QCOMPARE(window->savedTip->findChild<QLabel*>("label2")->text(), temp.notice());

        for (const char* name : {"page.txt", "page.docx", "page.xlsx"}) {
            window->ui->scan_code_fail_widget->hide();
            window->scan_ocr(ocrpages::englishPage().image, outputs.filePath(name));
            QTRY_VERIFY_WITH_TIMEOUT(!window->ocrLoading, kWait);
            QVERIFY(!window->ui->scan_code_fail_widget->isHidden());
            QCOMPARE(window->ui->scan_code_text->text(), temp.notice());
            QVERIFY(!QFileInfo::exists(outputs.filePath(name)));
        }
        window->ui->scan_code_fail_widget->hide();
        delete window->savedTip;
        window->savedTip = nullptr;
    }

    // The engine's buffer is read up to its first NUL and never past its size.
    void resultBufferIsReadWithinItsSize()
    {
        const char noNul[] = {'a', 'b', 'c', 'd'};
        QCOMPARE(textOfResultBuffer(noNul, 3), QStringLiteral("abc"));
        QCOMPARE(textOfResultBuffer("ab\0cd", 5), QStringLiteral("ab"));
        QCOMPARE(textOfResultBuffer("\xe6\x96\x87", 3), QString::fromUtf8("文"));
        QCOMPARE(textOfResultBuffer(noNul, 0), QString());
        QCOMPARE(readAloudRecognise(QImage(), window->ocrHandle, window->cropHandle), QString());
    }

    // A report that arrives when the present page is gone opens nothing.
    void reportOffThePresentPageIsDropped()
    {
        TextToSpeechDialog* before = window->ttsDialog;
        window->ui->stackedWidget->setCurrentIndex(1);
        window->fn_tts();
        QTRY_VERIFY_WITH_TIMEOUT(!window->ttsHint, kWait);
        QCOMPARE(window->ttsDialog, before);
        window->ui->stackedWidget->setCurrentIndex(0);
    }
};

QTEST_MAIN(ReadAloudTest)
#include "readaloud_qtest.moc"
