// The main window's text recognition: the models loaded at start-up, the
// scan page's OCR export and the present page's read-aloud tool.
//
// Start-up of the recognition models: page orientation, the read-aloud text
// engine and the document outline model. Each call returns at once; the
// recognition data is loaded by the first job that needs it.
#include "tavrenix.h"

#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

#include "logger.h"
#include "ocrexport.h"
#include "ocrloading.h"
#include "readaloud.h"
#include "salvune.h"
#include "tavrenix_form.h"
#include "texttospeechdialog.h"
#include "tilvorn.h"
#include "toolmode.h"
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
    QMetaObject::invokeMethod(window, "scan_ocr_finish", Qt::QueuedConnection, Q_ARG(int, ocrexport::statusOf(result)),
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
    // What could not be written, and why, in place of "Scan failed".
    if (ret != 0) {
        fn_showScanFailTip(ocrexport::failureNotice(ret, fileName));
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

// The present page's read-aloud tool: the slot copies the live picture and
// starts its recognition on the global pool; the job's report opens the
// read-aloud dialog with the text.
namespace {

constexpr int kPresentPage = 0;

// The job body: reports exactly once, by a queued invocation by name; a
// page that could not be handed to recognition is reported with its reason.
void readAloudOcrTask(QObject* window, const QImage& frame, void* ocrHandle, void* outlineHandle)
{
    QString failure;
    const QString text = readAloudRecognise(frame, ocrHandle, outlineHandle, &failure);
    if (!failure.isEmpty())
        QMetaObject::invokeMethod(window, "fn_tts_failed", Qt::QueuedConnection, Q_ARG(QString, failure));
    else
        QMetaObject::invokeMethod(window, "fn_tts_finish", Qt::QueuedConnection, Q_ARG(QString, text));
}

}  // namespace

void Tavrenix::fn_tts()
{
    if (annotation().toolMode() != ToolNone)
        fn_changeToolBarStatus();
    if (hoverTip)
        hoverTip->hide();
    applyRecognitionLanguages();
    scan_holdLoading();

    if (ttsHint)
        ttsHint->deleteLater();
    ttsHint = new QLabel(this);
    ttsHint->setStyleSheet("background-color:#80FFFFFF;color:#000;border:1px solid #80FFFFFF;border-radius:5px;");
    ttsHint->setText(
        tr("Correct the file and ensure that it is displayed completely, which can improve "
           "recognition rate"));
    QFont hintFont(QStringLiteral("Arial"));
    hintFont.setPointSize(18);
    ttsHint->setFont(hintFont);
    ttsHint->adjustSize();
    const int toolBarTop = ui->tool_bar->mapTo(this, QPoint(0, 0)).y();
    ttsHint->move((width() - ttsHint->width()) / 2, toolBarTop - 20 - ttsHint->height());
    ttsHint->show();
    ++ttsJobs;

    // A shared copy under the lock is enough: the frame path replaces the
    // picture rather than drawing into one that is shared.
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = rawFrame;
    }
    void* handle = ocrHandle;
    void* outline = cropHandle;
    QThreadPool::globalInstance()->start(
        [this, frame, handle, outline] { readAloudOcrTask(this, frame.copy(), handle, outline); });
}

void Tavrenix::fn_tts_endWait()
{
    scan_dropLoading();
    if (ttsJobs > 0)
        --ttsJobs;
    if (ttsJobs == 0 && ttsHint) {
        ttsHint->hide();  // gone from the picture the dialog dims behind it
        ttsHint->deleteLater();
        ttsHint = nullptr;
    }
}

void Tavrenix::fn_tts_failed(QString why)
{
    fn_tts_endWait();
    if (ui->stackedWidget->currentIndex() == kPresentPage)
        fn_showFailedTip(why);
}

void Tavrenix::fn_tts_finish(QString text)
{
    fn_tts_endWait();
    if (ui->stackedWidget->currentIndex() != kPresentPage)
        return;
    if (ttsDialog)
        ttsDialog->deleteLater();
    ttsDialog = new TextToSpeechDialog(this);
    connect(ttsDialog, &TextToSpeechDialog::sendResetText, this, &Tavrenix::fn_tts);
    connect(ttsDialog, &TextToSpeechDialog::exportTips, this, &Tavrenix::fn_tts_exported);
    ttsDialog->setSpeechText(text);
    ttsDialog->show();
}

void Tavrenix::fn_tts_exported(const QString& path)
{
    if (ttsDialog)
        ttsDialog->close();
    fn_showSavedTip(path);
}
