// The scan page's OCR export: the slot starts the export job on the global
// pool with a copy of the page, and the job's report removes the loading
// overlay and shows the saved-file notice or the failure hint.
#include "tavrenix.h"

#include <QMetaObject>
#include <QThreadPool>

#include "centredoverlay.h"
#include "ocrexport.h"
#include "ocrloading.h"
#include "recognitionlanguage.h"
#include "savefailure.h"
#include "tavrenix_form.h"

namespace {

// The job body: reports exactly once, by a queued invocation by name.
void ocrExportTask(QObject* window, const ocrexport::Job& job)
{
    const ocrexport::Result result = ocrexport::run(job);
    QMetaObject::invokeMethod(window, "scan_ocr_finish", Qt::QueuedConnection, Q_ARG(int, result.ret),
                              Q_ARG(QString, result.outputPath));
}

// The format chosen in the format box, for output names that name none.
ocrexport::Format chosenFormat(int boxIndex)
{
    switch (boxIndex) {
        case ocrexport::Word:
            return ocrexport::Word;
        case ocrexport::Text:
            return ocrexport::Text;
        default:
            return ocrexport::Excel;
    }
}

}  // namespace

void Tavrenix::scan_ocr(const QImage& page, const QString& outputPath)
{
    applyRecognitionLanguages();
    scan_holdLoading();
    ocrexport::Job job;
    job.page = page.copy();
    job.outputPath = outputPath;
    job.chosen = chosenFormat(ui->scan_page2_combobox_jpeg->currentIndex());
    // The window waits for the pool's jobs before it goes, so the report
    // always has a window to reach.
    QThreadPool::globalInstance()->start([this, job] { ocrExportTask(this, job); });
}

void Tavrenix::scan_ocr_finish(int ret, QString fileName)
{
    scan_dropLoading();
    if (ret == 2) {
        fn_showScanFailTip(savefailure::notice(fileName));
        return;
    }
    if (ret != 0) {
        fn_showCodeFailTip(2);
        return;
    }
    fn_showScanTip(tr("Scan saved to ") + fileName);
}

void Tavrenix::scan_holdLoading()
{
    if (!ocrLoading) {
        ocrLoading = new OCRLoading(this);
        showCentredOver(ocrLoading, this);
    }
    ++ocrLoadingJobs;
}

void Tavrenix::scan_dropLoading()
{
    if (ocrLoadingJobs > 0)
        --ocrLoadingJobs;
    if (ocrLoadingJobs == 0 && ocrLoading) {
        ocrLoading->hide();
        ocrLoading->deleteLater();
        ocrLoading = nullptr;
    }
}
