// The hand-over between the threads that deliver pictures and sound and the
// recording's encoder thread. Pictures are copied in and bounded in number,
// so a slow encoder costs dropped frames, never unbounded memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace movrel {

enum class PixelLayout { Bgr24, Bgrx32 };

struct VideoFrame {
    std::vector<uint8_t> pixels;  // tight rows: width * bytes a pixel
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::Bgr24;
    int64_t timeUs = 0;
};

struct AudioChunk {
    std::vector<uint8_t> bytes;
    int64_t endTimeUs = 0;  // recording time of the chunk's last sample
    bool silent = false;    // muted: keep the time, drop the sound
};

struct WorkItem {
    bool isFrame = false;
    VideoFrame frame;
    AudioChunk audio;
};

int bytesPerPixel(PixelLayout layout);

class WorkQueue {
public:
    explicit WorkQueue(size_t frameCapacity);

    // Copies the picture. A full queue drops its oldest frame, or with
    // waitForRoom waits for the encoder. False once closed.
    bool pushFrame(const uint8_t* pixels, int width, int height, int bytesPerLine, PixelLayout layout, int64_t timeUs,
                   bool waitForRoom);
    bool pushAudio(const uint8_t* bytes, size_t size, int64_t endTimeUs, bool silent);

    // Waits for the next item; sound goes first. False when closed and empty.
    bool pop(WorkItem& item);
    // Hands a frame's buffer back for reuse, sparing a large allocation per frame.
    void recycle(VideoFrame&& frame);

    // Refuses further pushes; what is queued is still handed out.
    void close();

    size_t framesDropped() const;
    size_t frameCapacity() const { return capacity_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<VideoFrame> frames_;
    std::deque<AudioChunk> audio_;
    std::vector<std::vector<uint8_t>> spare_;
    size_t capacity_;
    size_t dropped_ = 0;
    bool closed_ = false;
};

}  // namespace movrel
