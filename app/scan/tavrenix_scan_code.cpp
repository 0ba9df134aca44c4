// The scan page's code pane: QR code or barcode mode, the reading job on the
// global thread pool, its result with the open-link button, and the failure
// notice when nothing of the mode's kind was found.
#include "tavrenix.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

#include "codereader.h"
#include "scanpage.h"
#include "scanstate.h"
#include "tavrenix_form.h"

void Tavrenix::scan_mode_code_qr()
{
    scanPage().setCodeScanMode(codescan::QrCodeMode);
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#FFFFFF;color:#000000;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;");
    ui->scan_page5_title->setText(tr("Link Preview"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan QR Code"));
    scan_hideCodeResults();
}

void Tavrenix::scan_mode_code_bar()
{
    scanPage().setCodeScanMode(codescan::BarcodeMode);
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#FFFFFF;color:#231F20;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;font-weight:500;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;font-weight:500;");
    ui->scan_page5_title->setText(tr("Barcode Info"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan Barcode"));
    scan_hideCodeResults();
}

void Tavrenix::scan_hideCodeResults()
{
    ui->scan_page5_widget_2->hide();
    ui->scan_page5_widget_3->hide();
}

// Further presses do nothing until the job has reported: its signals stay
// blocked, while the mode buttons remain usable.
void Tavrenix::scan_mode_code_scan()
{
    ui->scan_page5_btn_scan->blockSignals(true);
    scan_hideCodeResults();
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = rawFrame.copy();
    }
    // The window waits for the pool's jobs before it goes, so it outlives this one.
    QThreadPool::globalInstance()->start([this, frame] {
        const codescan::CodeReading reading = codescan::barcodeTask(frame, scanPage().codeScanModeForJob());
        QMetaObject::invokeMethod(this, "fn_code_finish", Qt::QueuedConnection, Q_ARG(bool, reading.fail),
                                  Q_ARG(QString, reading.text));
    });
}

void Tavrenix::fn_code_finish(bool fail, QString data)
{
    ui->scan_page5_btn_scan->blockSignals(false);
    if (fail) {
        fn_showCodeFailTip(scanPage().codeScanMode());
        return;
    }
    ui->scan_page5_res->setPlainText(data);
    QWidget* result = ui->scan_page5_widget_2;
    QWidget* link = ui->scan_page5_widget_3;
    const bool offerLink = isOpenableWebLink(data);
    link->setVisible(offerLink);
    // Stacked from the bottom: the scan button's panel, the link's panel when shown, the result.
    const int bottom =
        ui->scan_right_stackedWidget->height() - ui->scan_page5_widget_4->height() - (offerLink ? link->height() : 0);
    result->setGeometry(0, bottom - result->height(), 300, result->height());
    result->show();
}

// The user's rectangle of a page, or the whole page without one. The code
// reading itself always reads the whole frame.
QImage Tavrenix::fn_code_getManualImage(QImage page)
{
    return scanpage::cutToSelection(page, ui->scan_video->selectionRect(), ui->scan_video->width());
}

void Tavrenix::scan_mode_code_open()
{
    const QUrl url = openableWebLink(ui->scan_page5_res->toPlainText());
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}
