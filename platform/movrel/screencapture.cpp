// Screen recording: started, controlled and stopped from the GUI thread,
// where the grabber runs.
#include "movrel.h"
#include "movrellog.h"
#include "quitguard.h"
#include "recordingslot.h"
#include "screengrabber.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>

namespace {

movrel::RecordingSlot& screen()
{
    static movrel::RecordingSlot slot;
    return slot;
}

// Touched on the GUI thread only.
QPointer<movrel::ScreenGrabber>& grabber()
{
    // A QPointer turns null when its object is deleted, so a repeated stop deletes null, which
    // does nothing.
    static QPointer<movrel::ScreenGrabber> instance;
    return instance;
}

bool onGuiThread()
{
    // The cast gives null both without an application and for a console one, and && then skips
    // app->thread().
    QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

}  // namespace

extern "C" {

int Movrel_ScreenCap_start(int screenWidth, int screenHeight, int fps, int audioIndex, int quality, const char* path)
{
    if (!onGuiThread()) {
        MOVREL_WARN("screen recording needs the GUI thread of a GUI application");
        return MOVREL_NO_SCREEN;
    }
    // A std::string cannot be built from null, so a null path becomes an empty one.
    movrel::RecordingRequest request{screenWidth, screenHeight, fps, audioIndex, quality, path ? path : ""};
    const int status = screen().start(request);
    if (status != MOVREL_OK)
        return status;
    grabber() = new movrel::ScreenGrabber(screen().current(), request.fps);
    grabber()->begin();
    movrel::finishRecordingsAtQuit();
    return MOVREL_OK;
}

void Movrel_ScreenCap_pause()
{
    // The local reference keeps the recording alive through the call, even if another thread
    // empties the slot meanwhile.
    if (auto r = screen().current())
        r->pause();
}

void Movrel_ScreenCap_resume()
{
    if (auto r = screen().current())
        r->resume();
}

void Movrel_ScreenCap_mute()
{
    if (auto r = screen().current())
        r->mute();
}

void Movrel_ScreenCap_unmute()
{
    if (auto r = screen().current())
        r->unmute();
}

int Movrel_ScreenCap_stop()
{
    if (onGuiThread())
        delete grabber().data();
    else if (QCoreApplication* app = QCoreApplication::instance())
        // Its grabs meanwhile find the recording finished and are refused.
        QMetaObject::invokeMethod(
            app, [] { delete grabber().data(); }, Qt::QueuedConnection);
    // The slot is emptied before the file is completed, so of two stops one gets the recording and
    // the other reports MOVREL_NOT_RECORDING. The slot's mutex is free again while finish() runs.
    auto r = screen().take();
    return r ? r->finish() : MOVREL_NOT_RECORDING;
}

int Movrel_ScreenCap_status()
{
    auto r = screen().current();
    return r ? r->status() : MOVREL_NOT_RECORDING;
}
}
