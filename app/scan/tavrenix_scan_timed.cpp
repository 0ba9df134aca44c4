// Timed automatic scanning in the window: the two timers reach the
// controller, and the controller's state shows on the scan button, the
// countdown hint and the closing notice.
#include "tavrenix.h"

#include <QLabel>
#include <QTimer>

#include "appcontext.h"
#include "scanstate.h"
#include "tavrenix_form.h"
#include "timedscan.h"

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
        scanPage().setScanAutoRunning(running);
        ui->scan_page2_btn_scan->setText(" " + (running ? tr("Stop Auto Scan") : tr("Start Auto Scan")));
    });
    connect(timedScan, &TimedScanController::countdownShown, this,
            [this](int seconds) { fn_showCaptureTip(tr("Capturing in ") + QString::number(seconds)); });
    connect(timedScan, &TimedScanController::capturingShown, this, [this] { fn_showCaptureTip(tr("Capturing...")); });
    connect(timedScan, &TimedScanController::hintHidden, this, [this] { ui->scan_tishi_label->hide(); });
    connect(timedScan, &TimedScanController::finished, this,
            [this](int saved) { fn_showScanTip(QString::number(saved) + " " + tr("scans saved to") + " " + saveDir); });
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
