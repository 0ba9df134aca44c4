// The scan page's document options: automatic scan, manual crop,
// orientation and format.
#include "tavrenix.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>

#include "scanstate.h"
#include "tavrenix_form.h"
#include "appcontext.h"
#include "timedscan.h"

namespace {

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

}  // namespace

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
    scanPage().setScanManualCrop(!scanPage().scanManualCrop());
    scanPage().setScanOutlineShown(scanPage().scanManualCrop() ? 0 : 1);
    ui->scan_page2_btn_manual->setIcon(switchIcon(scanPage().scanManualCrop()));
    // Turning crop on keeps a rectangle drawn before; turning it off forgets it.
    if (!scanPage().scanManualCrop())
        ui->scan_video->clearSelection();
}

void Tavrenix::scan_mode_doc_orientation()
{
    scanPage().setScanAutoOrientation(!scanPage().scanAutoOrientation());
    ui->scan_page2_btn_auto_orientation->setIcon(switchIcon(scanPage().scanAutoOrientation()));
}

// Timed automatic scanning in the window: the two timers reach the
// controller, and the controller's state shows on the scan button, the
// countdown hint and the closing notice.
void Tavrenix::scan_info_timer_slots()
{
    scan_timedScan()->countdownTick();
}

TimedScanController* Tavrenix::scan_timedScan()
{
    if (timedScan)
        return timedScan;
    // The two timers are the page set-up's, their timeouts wired to the slots above.
    timedScan = new TimedScanController(
        std::make_unique<QtTimedScanClock>(countdownTimer, autoScanTimer, this),
        [this](int format, TimedScanController::CaptureDone done) { scan_timedCapture(format, std::move(done)); },
        this);
    connect(timedScan, &TimedScanController::runningChanged, this, [this](bool running) {
        if (running)
            timedScanFailure.clear();
        scanPage().setScanAutoRunning(running);
        ui->scan_page2_btn_scan->setText(" " + (running ? tr("Stop Auto Scan") : tr("Start Auto Scan")));
    });
    connect(timedScan, &TimedScanController::countdownShown, this,
            [this](int seconds) { fn_showCaptureTip(tr("Capturing in ") + QString::number(seconds)); });
    connect(timedScan, &TimedScanController::capturingShown, this, [this] { fn_showCaptureTip(tr("Capturing...")); });
    connect(timedScan, &TimedScanController::hintHidden, this, [this] { ui->scan_tishi_label->hide(); });
    connect(timedScan, &TimedScanController::finished, this, [this](int saved) {
        if (saved > 0) {
            fn_showScanTip(QString::number(saved) + " " + tr("scans saved to") + " " + saveDir);
            return;
        }
        // Nothing saved is no success: say so, and why.
        const QString why =
            timedScanFailure.isEmpty() ? tr("the timed scan was stopped before its first capture") : timedScanFailure;
        fn_showScanFailTip(tr("No scans were saved: ") + why);
    });
    return timedScan;
}

void Tavrenix::fn_showCaptureTip(const QString& text)
{
    const AppContext* ctx = AppContext::instance();
    QLabel* tip = ui->scan_tishi_label;
    // With the right bar collapsed the label keeps the style it has.
    if (scanPage().scanRightBarMode() == 0 || scanPage().scanRightBarMode() == 1)
        tip->setStyleSheet("background-color:#FFBD3B;color:#231F20;border-radius:19px;padding:8px 16px;");
    tip->setText(text);
    tip->adjustSize();
    const int w = tip->width();
    tip->setGeometry((ctx->screenWidth - w) / 2, ctx->screenHeight - 54, w, 38);
    tip->raise();
    tip->show();
}
