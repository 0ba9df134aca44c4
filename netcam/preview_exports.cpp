// The preview and frame fetching exports over a PreviewSession.
#include <cstring>

#include "kestrom.h"
#include "preview_session.h"

namespace {

// Copies the oldest waiting frame out; 0 (outputs untouched) when none waits.
int fetchFrame(PreviewSession* session, unsigned char* buffer, uint64_t* stamp, int* type)
{
    // Checked before the pop, so a call with a null argument leaves the waiting frame in the
    // queue.
    if (session == nullptr || buffer == nullptr)
        return 0;
    FrameItem* item = frameQueuePop(session->queue);
    if (item == nullptr)
        return 0;
    // The length is saved here because the item is freed before the function returns it.
    const int length = item->length;
    memcpy(buffer, item->data, static_cast<size_t>(length));
    if (stamp != nullptr)
        *stamp = item->stamp;
    if (type != nullptr)
        *type = item->type;
    frameItemFree(item);
    return length;
}

}  // namespace

extern "C" {

KESTROM_API PreviewSession* KQ_StartPreview(const char* ip)
{
    PreviewSession* session = previewSessionCreate(ip);
    if (session == nullptr)
        return nullptr;
    if (!previewSessionStart(session)) {
        // A start that failed has already stopped and joined its threads; this frees the queue and
        // the session.
        previewSessionRelease(session);
        return nullptr;
    }
    return session;
}

KESTROM_API void KQ_StopPreview(PreviewSession* session)
{
    previewSessionRelease(session);
}

KESTROM_API int KQ_GetVideoFrame(PreviewSession* session, unsigned char* buffer, uint64_t* stamp)
{
    return fetchFrame(session, buffer, stamp, nullptr);
}

KESTROM_API int KQ_GetVideoFrame2(PreviewSession* session, unsigned char* buffer, uint64_t* stamp, int* type)
{
    return fetchFrame(session, buffer, stamp, type);
}

KESTROM_API int KQ_GetVideoFrameWithDegree(PreviewSession* session, unsigned char* buffer, float* radians)
{
    if (session == nullptr)
        return 0;
    // The inertial word comes from the session, not from the frame item, so the angle reflects the
    // latest word at this moment rather than one tied to the picture.
    const uint32_t word = session->imuWord.load();
    const int length = fetchFrame(session, buffer, nullptr, nullptr);
    if (length > 0) {
        // Runs even when radians is null, so the smoothing state follows the fetched frames; an
        // empty queue leaves it untouched.
        const float angle = kestrom::tiltFromInertialWord(word, session->tilt);
        if (radians != nullptr)
            *radians = angle;
    }
    return length;
}

KESTROM_API int KQ_GetVideoParams(PreviewSession* session, int* type, int* width, int* height)
{
    if (session == nullptr)
        return 0;
    // The three values are copied under one lock, so they stem from the same update; a null output
    // pointer is skipped.
    session->videoParams(type, width, height);
    return 1;
}

KESTROM_API bool KQ_IsDeviceConnected(PreviewSession* session)
{
    return session != nullptr && session->connected();
}

KESTROM_API const char* KQ_GetLibVersion(void)
{
    return "3.2.0";
}

}  // extern "C"
