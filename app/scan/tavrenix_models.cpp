// Start-up of the recognition models: page orientation, the read-aloud text
// engine and the document outline model. Each call returns at once; the
// recognition data is loaded by the first job that needs it.
#include "tavrenix.h"

#include <QFile>
#include <QMetaObject>
#include <QThreadPool>

#include "centredoverlay.h"
#include "logger.h"
#include "ocrexport.h"
#include "ocrloading.h"
#include "recognitionlanguage.h"
#include "salvune.h"
#include "savefailure.h"
#include "tavrenix_form.h"
#include "tilvorn.h"
#include "zentrope.h"

#define LOG_MODELS(...) ::tavlog::print(::tavlog::Level::Info, __FILE__, __LINE__, "Tavrenix::loadHCMath", __VA_ARGS__)

void Tavrenix::loadHCMath()
{
    LOG_MODELS("load onnx begin");
    initModel_orientation();
    LOG_MODELS("load onnx end");

    LOG_MODELS("load ocr begin");
    // The layer looks for these beside the program first, then in the working folder.
    const QByteArray det = QFile::encodeName(QStringLiteral("model/ch_OCR_det_infer.onnx"));
    const QByteArray cls = QFile::encodeName(QStringLiteral("model/ch_OCR_cls_infer.onnx"));
    const QByteArray rec = QFile::encodeName(QStringLiteral("model/ch_OCR_rec_infer.onnx"));
    const QByteArray keys = QFile::encodeName(QStringLiteral("model/ch_ocr_keys.txt"));
    ocrHandle = OcrInit(det.constData(), cls.constData(), rec.constData(), keys.constData(), 1);
    LOG_MODELS("load ocr end");

    LOG_MODELS("load crop begin");
    cropHandle = U2NetP_Create(4);
    LOG_MODELS("load crop end");
}

// The scan page's OCR export: the slot starts the export job on the global
// pool with a copy of the page, and the job's report removes the loading
// overlay and shows the saved-file notice or the failure hint.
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
