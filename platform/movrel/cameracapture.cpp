// Camera video: the camera thread feeds frames, the GUI thread controls.
#include "movrel.h"
#include "quitguard.h"
#include "recordingslot.h"

namespace {

// Built at the first use; the calls below all work on this one slot.
movrel::RecordingSlot& camera()
{
    static movrel::RecordingSlot slot;
    return slot;
}

}  // namespace

extern "C" {

int Movrel_VideoCap_start(int width, int height, int fps, int audioIndex, int quality, const char* path)
{
    movrel::RecordingRequest request{width, height, fps, audioIndex, quality, path ? path : ""};
    const int status = camera().start(request);
    // Only a start that succeeded arranges for recordings to be finished at quit.
    if (status == MOVREL_OK)
        movrel::finishRecordingsAtQuit();
    return status;
}

// The three numbers are ignored: the buffer is read at the recording's own size in tight rows, so
// it must hold width * height * 3 bytes of that size.
void Movrel_VideoCap_writrDate(unsigned char* bgr, int, int, int)
{
    if (auto r = camera().current())
        r->pushFrame(bgr, r->width(), r->height(), r->width() * 3, movrel::PixelLayout::Bgr24);
}

// Here the caller's size and row length count, so the picture may differ in size from the
// recording and its rows may be padded.
void Movrel_VideoCap_writeFrame(const unsigned char* bgr, int width, int height, int bytesPerLine)
{
    if (auto r = camera().current())
        r->pushFrame(bgr, width, height, bytesPerLine, movrel::PixelLayout::Bgr24);
}

void Movrel_VideoCap_pause()
{
    if (auto r = camera().current())
        r->pause();
}

void Movrel_VideoCap_resume()
{
    if (auto r = camera().current())
        r->resume();
}

void Movrel_VideoCap_mute()
{
    if (auto r = camera().current())
        r->mute();
}

void Movrel_VideoCap_unmute()
{
    if (auto r = camera().current())
        r->unmute();
}

int Movrel_VideoCap_stop()
{
    auto r = camera().take();
    return r ? r->finish() : MOVREL_NOT_RECORDING;
}

int Movrel_VideoCap_status()
{
    auto r = camera().current();
    return r ? r->status() : MOVREL_NOT_RECORDING;
}
}
