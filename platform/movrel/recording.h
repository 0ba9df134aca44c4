// One running recording: pictures and sound are stamped with the recording
// clock on the threads that deliver them, queued, and encoded into the MP4
// file on the recording's own thread.
#pragma once

#include "audiosource.h"
#include "recordingclock.h"
#include "workqueue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace movrel {

class Mp4Writer;

struct RecordingRequest {
    int width = 0;
    int height = 0;
    int fps = 30;
    int audioIndex = -1;  // position in the audio input list; -1 none
    int quality = 1;
    std::string path;
};

struct RecordingCounters {
    size_t framesEncoded = 0;
    size_t framesDropped = 0;  // the queue was full
    size_t framesMerged = 0;   // came within the same frame slot as the one before
};

// Tests: feeds wait for room in the queue instead of dropping its oldest
// frame, so the frames a test counts do not follow the machine's load.
void setFeedsWaitForEncoder(bool wait);

class Recording {
public:
    // Frames that may wait for the encoder: about a third of a second at 30
    // frames a second, 50 MB at 1080p.
    static constexpr size_t kQueueFrames = 8;

    // Returns the recording, or null with a MovrelStatus in status.
    static std::unique_ptr<Recording> start(const RecordingRequest& request, int* status);
    ~Recording();

    // The size the recording was started with, which writrDate frames have.
    int width() const { return width_; }
    int height() const { return height_; }

    // Any thread. False when the frame was not taken (paused, finished,
    // failed, bad input).
    // timeUs is when the picture was taken, by now(); -1 means at this call.
    bool pushFrame(const uint8_t* pixels, int width, int height, int bytesPerLine, PixelLayout layout,
                   bool waitForRoom = false, int64_t timeUs = -1);
    // Recording time in microseconds.
    int64_t now() const { return clock_.now(); }

    void pause();
    void resume();
    bool paused() const;
    void mute();
    void unmute();

    // Encodes what is queued, completes the file and ends the threads.
    // Later pushes are refused. Safe to call twice. Returns a MovrelStatus:
    // MOVREL_OK only when the file was written whole; otherwise it is gone.
    int finish();
    // MOVREL_OK while the file is being written; why writing failed once it
    // has (the recording then takes nothing more).
    int status() const { return status_.load(); }

    RecordingCounters counters() const;

private:
    explicit Recording(TimeSource source);
    void encodeLoop();
    void onAudio(const uint8_t* bytes, size_t size);

    int width_ = 0;
    int height_ = 0;
    int fps_ = 30;
    std::unique_ptr<Mp4Writer> writer_;
    std::unique_ptr<AudioSource> audio_;
    RecordingClock clock_;
    WorkQueue queue_{kQueueFrames};
    std::thread encoder_;
    std::atomic<bool> muted_{false};
    std::atomic<size_t> encoded_{0};
    std::atomic<size_t> merged_{0};
    std::atomic<int64_t> stopUs_{0};
    std::atomic<int> status_{0};
    std::mutex finishMutex_;
    bool finished_ = false;
};

}  // namespace movrel
