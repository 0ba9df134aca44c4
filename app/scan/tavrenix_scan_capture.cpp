// The scan button and the page it makes: the frame is copied at the press,
// named, and turned into a saved page by a job on the thread pool while the
// live picture goes on; the notice or the failure hint follows when it ends.
#include "tavrenix.h"

#include <QFileInfo>
#include <QMutexLocker>

#include "appcontext.h"
#include "savefailure.h"
#include "scanjob.h"
#include "scansave.h"
#include "scanstate.h"
#include "tavrenix_form.h"
#include "timedscan.h"

namespace {
constexpr int kScanFailedTip = 2;
}

void Tavrenix::scan_mode_doc_scan()
{
    TimedScanController* timed = scan_timedScan();
    if (timed->isRunning()) {
        timed->stop();
        return;
    }
    const int choice = ui->scan_page2_combobox_auto->currentIndex();
    const int format = ui->scan_page2_combobox_jpeg->currentIndex();
    if (choice > 0) {
        scanPage().setScanAutoFormat(format);
        timed->start(choice, format);
    } else {
        scan_singleScan(format);
    }
}

void Tavrenix::scan_mode_doc_autoScan()
{
    scan_timedScan()->captureDue();
}

QImage Tavrenix::scan_mode_doc_manual_asQImage(QImage page)
{
    if (!scanPage().scanManualCrop())
        return page;
    return scanpage::cutToSelection(page, ui->scan_video->selectionRect(), ui->scan_video->width());
}

scanpage::PageRequest Tavrenix::scan_takePageRequest()
{
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = rawFrame.copy();
    }
    scanpage::PageRequest request;
    request.rectify = !scanPage().scanManualCrop();
    request.outlineHandle = cropHandle;
    request.frame = scanPage().scanManualCrop() ? scan_mode_doc_manual_asQImage(frame) : frame;
    request.orientation = scanPage().scanAutoOrientation();
    return request;
}

bool Tavrenix::scan_startPageJob(int format, const std::function<QString(int)>& nameFor,
                                 std::function<void(const scanpage::JobOutcome&, const QString&)> done)
{
    scanpage::Job job;
    job.request = scan_takePageRequest();
    // No frame yet: nothing is named, so no number and no dialog is used up.
    if (job.request.frame.isNull())
        return false;
    job.format = format;
    job.outputPath = nameFor(format);
    const QString path = job.outputPath;
    scanpage::startJob(this, std::move(job),
                       [done = std::move(done), path](const scanpage::JobOutcome& outcome) { done(outcome, path); });
    return true;
}

void Tavrenix::scan_singleScan(int format)
{
    const auto name = [](int f) { return AppContext::instance()->scanExportSavePath(f); };
    const bool started =
        scan_startPageJob(format, name, [this, format](const scanpage::JobOutcome& outcome, const QString& path) {
            if (--scanJobsPending == 0 && !scanPage().scanAutoRunning())
                ui->scan_tishi_label->hide();
            if (!outcome.ok)
                scan_showFailure(outcome, path);
            else if (scanpage::isOcrFormat(format))
                scan_ocr(outcome.page, path);  // its notice comes when the export ends
            else
                fn_showScanTip(tr("Scan saved to ") + path);
        });
    if (!started) {
        fn_showCodeFailTip(kScanFailedTip);
        return;
    }
    ++scanJobsPending;
    fn_showCaptureTip(tr("Capturing..."));
}

// A page that could not be made is a failed scan; one that could not be
// written says why.
void Tavrenix::scan_showFailure(const scanpage::JobOutcome& outcome, const QString& path)
{
    if (outcome.pageMade)
        fn_showScanFailTip(savefailure::notice(path));
    else
        fn_showCodeFailTip(kScanFailedTip);
}

void Tavrenix::scan_timedCapture(int format, std::function<void(bool)> done)
{
    const auto name = [](int f) { return AppContext::instance()->autoScanSavePath(f); };
    const bool started =
        scan_startPageJob(format, name, [this, done](const scanpage::JobOutcome& outcome, const QString& path) {
            if (!outcome.ok) {
                timedScanFailure = tr("the page could not be written to ") + QFileInfo(path).path();
                scan_showFailure(outcome, path);
            }
            done(outcome.ok);
        });
    if (!started) {
        timedScanFailure = tr("the camera gave no picture");
        fn_showCodeFailTip(kScanFailedTip);
        done(false);
    }
}
