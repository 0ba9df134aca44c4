// The present page's read-aloud tool: the slot copies the live picture and
// starts its recognition on the global pool; the job's report opens the
// read-aloud dialog with the text.
#include "tavrenix.h"

#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

#include "readaloud.h"
#include "recognitionlanguage.h"
#include "tavrenix_form.h"
#include "texttospeechdialog.h"
#include "toolmode.h"

namespace {

constexpr int kPresentPage = 0;

// The job body: reports exactly once, by a queued invocation by name.
void readAloudOcrTask(QObject* window, const QImage& frame, void* ocrHandle)
{
    const QString text = readAloudRecognise(frame, ocrHandle);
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
    QThreadPool::globalInstance()->start([this, frame, handle] { readAloudOcrTask(this, frame.copy(), handle); });
}

void Tavrenix::fn_tts_finish(QString text)
{
    scan_dropLoading();
    if (ttsJobs > 0)
        --ttsJobs;
    if (ttsJobs == 0 && ttsHint) {
        ttsHint->hide();  // gone from the picture the dialog dims behind it
        ttsHint->deleteLater();
        ttsHint = nullptr;
    }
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
