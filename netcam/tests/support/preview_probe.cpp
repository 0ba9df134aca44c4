/*
 * Drives a preview session through its public calls and turns what it delivers into values a test
 * can keep. Both fetching loops share one step that copies a frame out of a reused buffer, and
 * waiting is done by polling against a steady-clock deadline.
 */
#include "preview_probe.h"

#include <chrono>
#include <thread>

#include "kestrom.h"

namespace sim {

namespace {

// The buffer must hold KQ_MAX_FRAME_BYTES, since no size is passed along with it. A zero or
// negative length counts as no frame, and out is then left untouched.
bool fetchOne(PreviewSession* session, std::vector<uint8_t>& buffer, Fetched* out)
{
    uint64_t stamp = 0;
    int type = 0;
    const int length = KQ_GetVideoFrame2(session, buffer.data(), &stamp, &type);
    if (length <= 0)
        return false;
    out->data.assign(buffer.begin(), buffer.begin() + length);
    out->stamp = stamp;
    out->type = type;
    return true;
}

}  // namespace

std::vector<Fetched> drainFrames(PreviewSession* session)
{
    std::vector<uint8_t> buffer(KQ_MAX_FRAME_BYTES);
    std::vector<Fetched> frames;
    Fetched f;
    while (fetchOne(session, buffer, &f))
        frames.push_back(f);
    return frames;
}

std::vector<Fetched> fetchFrames(PreviewSession* session, size_t count, int timeoutMs)
{
    std::vector<uint8_t> buffer(KQ_MAX_FRAME_BYTES);
    std::vector<Fetched> frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (frames.size() < count && std::chrono::steady_clock::now() < deadline) {
        Fetched f;
        if (fetchOne(session, buffer, &f)) {
            frames.push_back(std::move(f));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return frames;
}

bool waitConnected(PreviewSession* session, bool want, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The flag is read before the deadline, so a timeoutMs of 0 still makes one check.
    while (KQ_IsDeviceConnected(session) != want) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SessionDeleter::operator()(PreviewSession* session) const
{
    KQ_StopPreview(session);
}

}  // namespace sim
