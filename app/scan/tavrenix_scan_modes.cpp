// The scan page's right bar: document options (automatic scan, manual crop,
// orientation, format) and code options (QR code or barcode, open link).
#include "tavrenix.h"

#include <QDesktopServices>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "appcontext.h"
#include "codelink.h"
#include "scanstate.h"
#include "tavrenix_form.h"

namespace {

constexpr int kCountdownTickMs = 1000;
constexpr int kAutoScanStartDelayMs = 500;
constexpr int kCapturingHintDelayMs = 500;

// Period of the automatic scan for the choices "3s", "5s", "10s".
int autoScanPeriodOf(int choice)
{
    switch (choice) {
    case 1:
        return 3000;
    case 2:
        return 5000;
    default:
        return 10000;
    }
}

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

}  // namespace

bool isOpenableWebLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void Tavrenix::scan_mode_doc_combobox_setAutoScan(int index)
{
    ui->scan_page2_btn_scan->setText(" " + (index == 0 ? tr("Scan") : tr("Start Auto Scan")));
    QComboBox* formats = ui->scan_page2_combobox_jpeg;
    formats->clear();
    formats->addItems({"JPEG", "PNG", "TIFF", "PDF"});
    if (index == 0)
        formats->addItems({"Word", "Excel", "Text"});
}

void Tavrenix::scan_mode_doc_manual()
{
    scanManualCrop = !scanManualCrop;
    scanOutlineShown = scanManualCrop ? 0 : 1;
    ui->scan_page2_btn_manual->setIcon(switchIcon(scanManualCrop));
    ui->scan_video->clearSelection();
}

void Tavrenix::scan_mode_doc_orientation()
{
    scanAutoOrientation = !scanAutoOrientation;
    ui->scan_page2_btn_auto_orientation->setIcon(switchIcon(scanAutoOrientation));
}

void Tavrenix::scan_mode_doc_scan()
{
    if (scanAutoRunning) {
        scan_stopAutoScan();
        return;
    }
    const int choice = ui->scan_page2_combobox_auto->currentIndex();
    if (choice > 0)
        scan_startAutoScan(choice);
    // Choice 0, a single scan now, is the capture pipeline's.
}

void Tavrenix::scan_startAutoScan(int choice)
{
    if (!countdownTimer || !autoScanTimer)
        return;
    const int period = autoScanPeriodOf(choice);
    scanAutoFormat = ui->scan_page2_combobox_jpeg->currentIndex();
    scanAutoRunning = true;
    autoScanCount = 0;
    QPointer<QTimer> captureTimer = autoScanTimer;
    QTimer::singleShot(kAutoScanStartDelayMs, this, [captureTimer, period] {
        if (captureTimer && scanAutoRunning)
            captureTimer->start(period);
    });
    ui->scan_page2_btn_scan->setText(" " + tr("Stop Auto Scan"));
    autoScanPeriod = autoScanRemaining = period + kCountdownTickMs;
    countdownTimer->start(kCountdownTickMs);
}

void Tavrenix::scan_stopAutoScan()
{
    scanAutoRunning = false;
    if (autoScanTimer)
        autoScanTimer->stop();
    ui->scan_page2_btn_scan->setText(" " + tr("Start Auto Scan"));
    if (countdownTimer)
        countdownTimer->stop();
    ui->scan_tishi_label->hide();
}

void Tavrenix::scan_info_timer_slots()
{
    autoScanRemaining -= kCountdownTickMs;
    const int seconds = autoScanRemaining / 1000;
    scan_showAutoScanTip(tr("Capturing in ") + QString::number(seconds));
    if (seconds == 1) {
        QTimer::singleShot(kCapturingHintDelayMs, this, [this] {
            if (countdownTimer && countdownTimer->isActive())
                scan_showAutoScanTip(tr("Capturing..."));
            else
                ui->scan_tishi_label->hide();
        });
    }
}

void Tavrenix::scan_showAutoScanTip(const QString& text)
{
    const AppContext* ctx = AppContext::instance();
    QLabel* tip = ui->scan_tishi_label;
    if (scanRightBarMode == 0 || scanRightBarMode == 1)
        tip->setStyleSheet("background-color:#FFBD3B;color:#231F20;border-radius:19px;padding:8px 16px;");
    tip->setText(text);
    tip->adjustSize();
    const int w = tip->width();
    tip->setGeometry((ctx->screenWidth - w) / 2, ctx->screenHeight - 54, w, 38);
    tip->raise();
    tip->show();
}

void Tavrenix::scan_mode_code_qr()
{
    codeScanMode = 0;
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
    codeScanMode = 1;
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

void Tavrenix::scan_mode_code_open()
{
    const QString text = ui->scan_page5_res->toPlainText();
    if (isOpenableWebLink(text))
        QDesktopServices::openUrl(QUrl(text.trimmed(), QUrl::StrictMode));
}
