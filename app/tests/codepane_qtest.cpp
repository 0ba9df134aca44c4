// The code pane of the main window with the demo camera showing printed
// codes: each code's text in its mode with the link button for web links,
// the failure notice, a second press while reading, opening the link, and
// the result shown as plain text.
#include <QDesktopServices>
#include <QMutexLocker>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "code_pictures.h"
#include "controlcenter.h"
#include "fakexdgopen.h"
#include "scanstate.h"
#include "settings.h"
#include "settings_reset.h"
#include "shownwindow.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "urlopener.h"

namespace {

// An upper bound only: each wait ends as soon as its condition holds.
constexpr int kWaitMs = 60000;

using codetest::Code;
using codetest::Symbology;

const Code kQr{Symbology::Qr, "https://example.org/lesson/7"};
const Code kCode128{Symbology::Code128, "TAVRENIX-2024-07"};
// Twelve digits; the encoder adds the thirteenth. The weighted sum (1, 3, 1, 3 ...) is 83, so the
// check digit is 7.
const Code kEan13{Symbology::Ean13, "590123412345"};
const Code kDataMatrix{Symbology::DataMatrixDmtx, "Worksheet 12, page 3"};

}  // namespace

// All tests share one window, so the chosen mode, visible panels and camera picture carry over
// from one to the next. Tests of reading go through showPicture, a mode button and scanAndWait;
// tests of the result alone call fn_code_finish directly.
class CodePaneTest : public QObject {
    Q_OBJECT

    QTemporaryDir pictures;
    std::unique_ptr<Tavrenix> window;
    // Filled by both the file URL handler and the replaced opener, so a link is counted whichever
    // way it leaves the program.
    QList<QUrl> opened;

    Ui_Tavrenix* ui() { return window->ui; }

    QString picturePath(const QString& name) const { return pictures.filePath(name + ".png"); }

    // The demo camera restarted on a picture; returns once its frame arrived.
    void showPicture(const QString& name)
    {
        // Set before the camera is reopened, so that the restarted camera finds the new path.
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picturePath(name)));
        window->controlCenter->closeCamera();
        {
            QMutexLocker lock(&window->frameMutex);
            // Without emptying the frame, the one left from the previous picture would end the
            // wait below at once and the test would read the wrong sheet.
            window->rawFrame = QImage();
        }
        window->controlCenter->openCamera(readResolutionIndex(settingkeys::resolutionScan, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                // The lock is taken for each check and released between them, so that the new
                // frame can be stored meanwhile.
                QMutexLocker lock(&window->frameMutex);
                return !window->rawFrame.isNull();
            }(),
            kWaitMs);
    }

    // Presses the pane's scan button and waits for the result or the notice.
    void scanAndWait()
    {
        // A notice left from an earlier scan would otherwise end the wait before this one has
        // reported.
        ui()->scan_code_fail_widget->hide();
        ui()->scan_page5_btn_scan->click();
        QVERIFY(ui()->scan_page5_widget_2->isHidden());  // read off the GUI thread
        // Either outcome ends the wait, so the caller must still check which of the two appeared.
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_page5_widget_2->isHidden() || !ui()->scan_code_fail_widget->isHidden(),
                                 kWaitMs);
    }

    // Where the result panel stands: above the scan button's panel, and above
    // the link's panel when that is shown.
    int resultPanelY(bool withLink)
    {
        // With example heights of 900 for the column, 100 for the button panel, 80 for the link
        // panel and 200 for the result, the result stands at 520 with a link and at 600 without.
        return ui()->scan_right_stackedWidget->height() - ui()->scan_page5_widget_4->height() -
               (withLink ? ui()->scan_page5_widget_3->height() : 0) - ui()->scan_page5_widget_2->height();
    }

public slots:
    // Must stay a slot with this name, because setUrlHandler finds it by the string "openUrl".
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    void initTestCase()
    {
        // Resources linked in from a static library have to be registered by hand before anything
        // loads them.
        Q_INIT_RESOURCE(static);
        resetSettings();
        const std::pair<QString, std::vector<Code>> sheets[] = {
            {"qr", {kQr}}, {"code128", {kCode128}}, {"ean13", {kEan13}}, {"datamatrix", {kDataMatrix}}, {"blank", {}}};
        for (const auto& [name, codes] : sheets)
            QVERIFY(codetest::sheetWith(codes).save(picturePath(name)));
        // Set before the window exists, so that a camera started along with it shows the blank
        // sheet.
        qputenv("TAVRENIX_CAMERA_IMAGE", QFile::encodeName(picturePath("blank")));
        window = showMainWindow();  // its first relayout wires the panes
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ui()->btn_scan->click();
        QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
        ui()->scan_right_btn_2->click();
        QCOMPARE(scanPage().scanRightBarMode(), 1);
        // File URLs are recorded too: a local file that slipped through would show up in the list
        // instead of being opened.
        QDesktopServices::setUrlHandler("file", this, "openUrl");
        urlopener::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }

    void cleanupTestCase()
    {
        // Both hooks point to this test object, so they are taken back before the run ends.
        QDesktopServices::unsetUrlHandler("file");
        urlopener::setOpener(nullptr);
        window.reset();
    }

    void eachCodeShowsItsTextInItsMode_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("qrMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("link");
        QTest::newRow("QR code") << "qr" << true << codetest::textOf(kQr) << true;
        QTest::newRow("Code 128") << "code128" << false << codetest::textOf(kCode128) << false;
        // Written out rather than taken from textOf, so the check digit is compared with a fixed
        // value.
        QTest::newRow("EAN-13") << "ean13" << false << QString("5901234123457") << false;
        QTest::newRow("Data Matrix") << "datamatrix" << false << codetest::textOf(kDataMatrix) << false;
    }

    void eachCodeShowsItsTextInItsMode()
    {
        QFETCH(QString, picture);
        QFETCH(bool, qrMode);
        QFETCH(QString, text);
        QFETCH(bool, link);
        showPicture(picture);
        (qrMode ? ui()->scan_page5_btn_qr : ui()->scan_page5_btn_bar)->click();
        QCOMPARE(ui()->scan_page5_title->text(), qrMode ? QString("Link Preview") : QString("Barcode Info"));
        scanAndWait();
        QVERIFY(ui()->scan_code_fail_widget->isHidden());
        QCOMPARE(ui()->scan_page5_res->toPlainText(), text);
        QCOMPARE(!ui()->scan_page5_widget_3->isHidden(), link);
        // The panel keeps its left edge and its width of 300; only its vertical place depends on
        // whether the link panel is shown below it.
        QCOMPARE(ui()->scan_page5_widget_2->geometry(),
                 QRect(0, resultPanelY(link), 300, ui()->scan_page5_widget_2->height()));

        // A mode change puts the result away.
        (qrMode ? ui()->scan_page5_btn_bar : ui()->scan_page5_btn_qr)->click();
        QVERIFY(ui()->scan_page5_widget_2->isHidden() && ui()->scan_page5_widget_3->isHidden());
    }

    void nothingOfTheModesKindShowsTheFailureNotice_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("qrMode");
        QTest::addColumn<QString>("notice");
        QTest::newRow("blank, QR mode") << "blank" << true << "No QR Code detected. Please try again.";
        QTest::newRow("blank, barcode mode") << "blank" << false << "No Barcode detected. Please try again.";
        // These two rows hold a readable code of the other kind, so the notice must come from the
        // mode's choice and not from a failed decoding.
        QTest::newRow("QR code in barcode mode") << "qr" << false << "No Barcode detected. Please try again.";
        QTest::newRow("EAN-13 in QR mode") << "ean13" << true << "No QR Code detected. Please try again.";
    }

    void nothingOfTheModesKindShowsTheFailureNotice()
    {
        QFETCH(QString, picture);
        QFETCH(bool, qrMode);
        QFETCH(QString, notice);
        showPicture(picture);
        (qrMode ? ui()->scan_page5_btn_qr : ui()->scan_page5_btn_bar)->click();
        scanAndWait();
        QVERIFY(!ui()->scan_code_fail_widget->isHidden());
        QCOMPARE(ui()->scan_code_text->text(), notice);
        QVERIFY(ui()->scan_page5_widget_2->isHidden() && ui()->scan_page5_widget_3->isHidden());
    }

    // The button stays blocked until the job reports, then answers again.
    void secondPressWhileReadingIsIgnored()
    {
        showPicture("qr");
        ui()->scan_page5_btn_qr->click();
        // Counts clicked signals, which a blocked button does not emit: two presses in a row give
        // one.
        QSignalSpy presses(ui()->scan_page5_btn_scan, &QPushButton::clicked);
        ui()->scan_page5_btn_scan->click();
        ui()->scan_page5_btn_scan->click();
        QCOMPARE(presses.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_page5_widget_2->isHidden(), kWaitMs);
        // The result may appear before the job has left the pool. Waiting for the pool and then
        // handling pending events lets the job's report unblock the button before the next press.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(kWaitMs));
        QCoreApplication::processEvents();
        ui()->scan_page5_btn_scan->click();
        QCOMPARE(presses.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_page5_widget_2->isHidden(), kWaitMs);
    }

    void onlyWebLinksAreOfferedAndOpened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << "https://example.org/a?b=1#c" << true;
        // Decoded text may end in a line break. The link is offered all the same and opened in its
        // trimmed form.
        QTest::newRow("http with a trailing line break") << "http://example.org/x\n" << true;
        // QUrl would turn the scheme into lower case and accept it, so this row pins down that the
        // check is made on the text as decoded.
        QTest::newRow("capital scheme") << "HTTP://EXAMPLE.ORG" << false;
        QTest::newRow("no host") << "http://" << false;
        QTest::newRow("other scheme after http") << "httpx://example.org" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("desktop entry path") << "/usr/share/applications/x.desktop" << false;
    }

    void onlyWebLinksAreOfferedAndOpened()
    {
        QFETCH(QString, text);
        QFETCH(bool, offered);
        // The list is shared by all rows, so it is emptied before each one.
        opened.clear();
        window->fn_code_finish(false, text);
        QCOMPARE(!ui()->scan_page5_widget_3->isHidden(), offered);
        // Called directly, even when the link panel is hidden: opening has to refuse the text by
        // itself and not rely on the button being out of reach.
        window->scan_mode_code_open();
        QCOMPARE(opened.size(), offered ? 1 : 0);
        if (offered)
            QCOMPARE(opened.first(), QUrl(text.trimmed()));
    }

    // With no browser to open it (xdg-open starts, finds none and fails)
    // the press is answered: the notice names the link.
    void openLinkWithoutABrowserSaysWhichLink()
    {
        FakeXdgOpen xdgOpen(3);
        // Takes the recording opener away, so the link goes the program's normal way and reaches
        // the fake xdg-open.
        urlopener::setOpener(nullptr);
        ui()->scan_code_fail_widget->hide();
        window->fn_code_finish(false, "https://example.org/a?b=c");
        window->scan_mode_code_open();
        // The failure is known only after the started process has ended, so the notice comes later
        // than the call.
        QTRY_VERIFY_WITH_TIMEOUT(!ui()->scan_code_fail_widget->isHidden(), kWaitMs);
        QCOMPARE(ui()->scan_code_text->text(),
                 QString("No web browser could be opened. The link is https://example.org/a?b=c"));
        // One call with the whole link, query included, shows that it was passed on unchanged and
        // not tried twice.
        QCOMPARE(xdgOpen.calls(), QStringList{"https://example.org/a?b=c"});
        ui()->scan_code_fail_widget->hide();
        // The recorder goes back in place, so that no later test starts a real browser.
        urlopener::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }

    // Decoded text is data: markup in it is shown as it stands.
    void resultIsShownAsPlainText()
    {
        const QString text = "<b>Room 4</b> &amp; <img src=x>";
        window->fn_code_finish(false, text);
        // If the text were taken as HTML, the tags would vanish and "&amp;" would become "&", so
        // the plain text read back would differ.
        QCOMPARE(ui()->scan_page5_res->toPlainText(), text);
    }
};

QTEST_MAIN(CodePaneTest)
#include "codepane_qtest.moc"
