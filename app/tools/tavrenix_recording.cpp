// The record button and the recording bar's controls: a recording of the
// camera's own frames or of the whole screen into a new MP4 file, with
// pause, mute and stop. The kind is chosen in the settings and fixed for
// the recording's length: recordingCamera tells the running kind.
#include "tavrenix.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>
#include <limits>

#include "appcontext.h"
#include "audioinput.h"
#include "controlcenter.h"
#include "logger.h"
#include "movrel.h"
#include "recordstartdialog.h"
#include "savefailure.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "toolmode.h"
#include "videocaptip.h"

namespace {

// Frames above this many pixels are refused (1920 x 1080 passes).
constexpr qint64 kMaxRecordingPixels = 2103600;
constexpr int kRecordingFps = 30;

// One control of the running recording: the recorder's own call for the
// camera, the controller's for the screen.
void controlRecording(ControlCenter* center, void (*cameraCall)(), void (ControlCenter::*screenCall)(bool), bool on)
{
    if (AppContext::instance()->recordingCamera)
        cameraCall();
    else
        (center->*screenCall)(on);
}

}  // namespace

void Tavrenix::func_toolBar_luxiang()
{
    AppContext* ctx = AppContext::instance();
    if (!ctx->cameraOpen) {
        fn_showFailedTip(tr("Connect a camera to record."));
        return;
    }
    if (!fn_recording_withinLimit())
        return;
    if (annotation().toolMode() != ToolRecording)
        fn_changeToolBarStatus();
    if (ctx->recordingActive) {
        // The button shows or hides the bar; the recording goes on.
        if (recordStartDialog && recordStartDialog->isVisible()) {
            recordStartDialog->hide();
        } else {
            fn_recording_setButtonActive(true);
            fn_recording_showBar();
        }
    } else {
        const bool camera = readIntSetting(settingkeys::videoCapType, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()) == 0;
        if (camera && controlCenter->lastFrameSize().isEmpty()) {
            fn_showFailedTip(tr("The camera has not delivered a picture yet."));
            return;
        }
        const QString path = ctx->videoSavePath();
        qDebug() << "file_name:" << path;
        // A cancelled save dialog: no recording, no camera or microphone
        // taken, no file, nothing to say.
        if (path.isEmpty())
            return;
        const int status = fn_recording_start(camera, path);
        if (status != MOVREL_OK) {
            LOGW("recording not started (%d) to %s", status, qUtf8Printable(path));
            fn_showFailedTip(status == MOVREL_PATH_UNWRITABLE ? savefailure::notice(path)
                                                              : tr("The recording could not be started."));
            return;
        }
        fn_recording_showBar();
        fn_recording_setButtonActive(true);
        ctx->recordingActive = true;
    }
    annotation().setToolMode(ToolRecording);
    if (hoverTip)
        hoverTip->hide();
}

// A frame over the limit shows the notice in place of the last one and
// closes the image adjustment pane. Only frames that arrived count: before
// the first one the recording's own start decides.
bool Tavrenix::fn_recording_withinLimit()
{
    const QSize frame = controlCenter->lastFrameSize();
    if (qint64(frame.width()) * frame.height() <= kMaxRecordingPixels)
        return true;
    if (attributeDialog)
        ui->btn_shuxing->click();
    if (capLimitTip)
        capLimitTip->deleteLater();
    capLimitTip = new VideoCapTip(this);
    capLimitTip->show();
    return false;
}

// Starts the recorder for the chosen kind and sets the flags only when it
// runs. The camera is recorded at the size of the frames the controller
// feeds, which is the camera's own, whatever the view's turn.
int Tavrenix::fn_recording_start(bool camera, const QString& path)
{
    if (path.isEmpty())
        return MOVREL_BAD_ARGUMENT;  // no naming rule gave a name
    AppContext* ctx = AppContext::instance();
    const int audioIndex = chosenAudioInput();
    ctx->recordingSound = audioIndex >= 0;
    const int quality = readIntSetting(settingkeys::videoCapQuality, 0, 2);
    if (camera) {
        const QSize frame = controlCenter->lastFrameSize();
        const int status =
            controlCenter->videoCapStart(frame.width(), frame.height(), kRecordingFps, audioIndex, quality, path);
        if (status == MOVREL_OK)
            ctx->recordingCamera = ctx->recordingAny = true;
        return status;
    }
    const int status =
        controlCenter->screenCapStart(ctx->screenWidth, ctx->screenHeight, kRecordingFps, audioIndex, quality, path);
    if (status == MOVREL_OK)
        ctx->recordingAny = true;
    return status;
}

// A new bar for a new recording; the one of a running recording shown again.
void Tavrenix::fn_recording_showBar()
{
    if (!AppContext::instance()->recordingActive || !recordStartDialog) {
        fn_releasePopup(Popup::RecordBar, false);
        recordStartDialog = new RecordStartDialog(this);
        connect(recordStartDialog, &RecordStartDialog::record_dialog_mute, this, &Tavrenix::func_toolBar_luxiang_mute);
        connect(recordStartDialog, &RecordStartDialog::record_dialog_unmute, this,
                &Tavrenix::func_toolBar_luxiang_unmute);
        connect(recordStartDialog, &RecordStartDialog::record_dialog_pause, this,
                &Tavrenix::func_toolBar_luxiang_pause);
        connect(recordStartDialog, &RecordStartDialog::record_dialog_resume, this,
                &Tavrenix::func_toolBar_luxiang_resume);
        connect(recordStartDialog, &RecordStartDialog::record_dialog_stop, this, &Tavrenix::func_toolBar_luxiang_stop);
        // A failed write ends the recording as End Recording would, with its reason.
        recordStartDialog->setWriteFailedCheck([] {
            const int status =
                AppContext::instance()->recordingCamera ? Movrel_VideoCap_status() : Movrel_ScreenCap_status();
            return status != MOVREL_OK;
        });
        connect(recordStartDialog, &RecordStartDialog::record_dialog_writeFailed, this,
                &Tavrenix::func_toolBar_luxiang_stop);
        if (!AppContext::instance()->recordingSound)
            recordStartDialog->leaveOutMute();
    }
    fn_placeAboveToolBar(recordStartDialog);
    recordStartDialog->show();
    fn_placeSavedTip();
}

void Tavrenix::fn_recording_setButtonActive(bool active)
{
    ui->btn_luxiang->setStyleSheet(QString::fromLatin1(active ? kToolButtonOpenStyle : kToolButtonClosedStyle));
}

void Tavrenix::func_toolBar_luxiang_mute()
{
    controlRecording(controlCenter, Movrel_VideoCap_mute, &ControlCenter::screenCapMute, true);
}

void Tavrenix::func_toolBar_luxiang_unmute()
{
    controlRecording(controlCenter, Movrel_VideoCap_unmute, &ControlCenter::screenCapMute, false);
}

void Tavrenix::func_toolBar_luxiang_pause()
{
    controlRecording(controlCenter, Movrel_VideoCap_pause, &ControlCenter::screenCapPause, true);
}

void Tavrenix::func_toolBar_luxiang_resume()
{
    controlRecording(controlCenter, Movrel_VideoCap_resume, &ControlCenter::screenCapPause, false);
}

// Ends the recording, completes its file and says where it went, or that
// it could not be written. Reached from the bar's own button or its tick,
// so the bar goes with the next turn of the event loop.
void Tavrenix::func_toolBar_luxiang_stop()
{
    AppContext* ctx = AppContext::instance();
    if (!ctx->recordingActive)
        return;
    int status = MOVREL_OK;
    if (ctx->recordingCamera) {
        ctx->recordingCamera = ctx->recordingAny = false;
        status = controlCenter->videoCapStop();
    } else {
        ctx->recordingAny = false;
        status = controlCenter->screenCapStop();
    }
    if (recordStartDialog)
        recordStartDialog->hide();
    fn_releasePopup(Popup::RecordBar, true);
    ctx->recordingActive = false;
    annotation().setToolMode(ToolNone);
    fn_recording_setButtonActive(false);
    // The recorder's word, not the file's size: a cut-off file has a size too;
    // and "saved" only for a file still at the path shown.
    if (status == MOVREL_OK)
        fn_showSavedTip(lastVideoPath);
    else if (status == MOVREL_FILE_GONE)
        fn_showFailedTip(savefailure::goneNotice(lastVideoPath));
    else
        fn_showFailedTip(savefailure::notice(lastVideoPath, status == MOVREL_DISK_FULL ? ENOSPC : 0));
}
