/*
 * Moves pictures and sound between threads with one mutex over all state and one condition
 * variable for both directions. Pushes copy their data, so the caller's buffers are free again on
 * return. A picture buffer goes round: filled in pushFrame, moved out by pop, handed back through
 * recycle and filled again.
 */
#include "workqueue.h"

#include <cstring>

namespace movrel {

namespace {
// About ten seconds of 20 ms chunks: sound is small, and a stalled encoder
// should not grow it without end either.
constexpr size_t kAudioCapacity = 500;
}  // namespace

int bytesPerPixel(PixelLayout layout)
{
    return layout == PixelLayout::Bgr24 ? 3 : 4;
}

// At least one place, or a push that waits for room would wait until close.
WorkQueue::WorkQueue(size_t frameCapacity) : capacity_(frameCapacity < 1 ? 1 : frameCapacity)
{}

bool WorkQueue::pushFrame(const uint8_t* pixels, int width, int height, int bytesPerLine, PixelLayout layout,
                          int64_t timeUs, bool waitForRoom)
{
    const size_t row = size_t(width) * size_t(bytesPerPixel(layout));
    std::unique_lock<std::mutex> lock(mutex_);
    if (waitForRoom)
        changed_.wait(lock, [&] { return closed_ || frames_.size() < capacity_; });
    if (closed_)
        return false;
    VideoFrame frame;
    // The oldest frame makes way and its buffer takes the new picture, saving an allocation.
    if (frames_.size() >= capacity_) {
        frame = std::move(frames_.front());
        frames_.pop_front();
        ++dropped_;
    } else if (!spare_.empty()) {
        frame.pixels = std::move(spare_.back());
        spare_.pop_back();
    }
    // The copy runs under the lock so a concurrent close never sees half a frame;
    // it is a plain memory copy of one picture.
    frame.pixels.resize(row * size_t(height));
    // Row by row, to leave the source's padding behind: ten Bgr24 pixels in a 32-byte line copy 30
    // bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.pixels.data() + row * size_t(y), pixels + size_t(bytesPerLine) * size_t(y), row);
    frame.width = width;
    frame.height = height;
    frame.layout = layout;
    frame.timeUs = timeUs;
    frames_.push_back(std::move(frame));
    changed_.notify_all();
    return true;
}

bool WorkQueue::pushAudio(const uint8_t* bytes, size_t size, int64_t endTimeUs, bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
        return false;
    // Sound never waits for room, and chunks lost here are not part of framesDropped().
    if (audio_.size() >= kAudioCapacity)
        audio_.pop_front();
    AudioChunk chunk;
    chunk.bytes.assign(bytes, bytes + size);
    chunk.endTimeUs = endTimeUs;
    chunk.silent = silent;
    audio_.push_back(std::move(chunk));
    changed_.notify_all();
    return true;
}

bool WorkQueue::pop(WorkItem& item)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !frames_.empty() || !audio_.empty(); });
    if (!audio_.empty()) {
        item.isFrame = false;
        item.audio = std::move(audio_.front());
        audio_.pop_front();
        return true;
    }
    if (!frames_.empty()) {
        item.isFrame = true;
        item.frame = std::move(frames_.front());
        frames_.pop_front();
        // Wakes a pushFrame waiting for room; notify_all, because waiting pops share the condition
        // variable.
        changed_.notify_all();
        return true;
    }
    return false;
}

void WorkQueue::recycle(VideoFrame&& frame)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Two buffers at most are kept; others are freed with the caller's frame.
    if (spare_.size() < 2)
        spare_.push_back(std::move(frame.pixels));
}

void WorkQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

size_t WorkQueue::framesDropped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

}  // namespace movrel
