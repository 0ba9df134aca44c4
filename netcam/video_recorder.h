// Records the camera's JPEG frames, and optionally PCM audio, into an AVI
// file at a steady frame rate whatever rhythm the frames arrive in: the
// newest frame is held and one frame is written per frame slot, surplus
// frames are dropped and the newest one repeats when frames come too slowly.
// Audio blocks are written as they come. Frames, audio and stop may come from
// different threads; they meet under the recorder's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "avi_writer.h"

struct VideoRecorder {
    // Microseconds on a monotonic clock; only differences are used.
    using Clock = std::function<int64_t()>;
    // Opens the file of a new recording; AVI_begin_output unless a test replaces it.
    using Opener = std::function<AviFile*(const char* path)>;

    VideoRecorder();
    VideoRecorder(Clock clock, Opener opener);
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    void setVideoParams(int width, int height, int fps);
    void setAudioParams(int channels, int sampleRate, int bitsPerSample);
    // True when recording (also when one was already running).
    bool start(const char* path);
    void addData(const uint8_t* data, int size, bool audio);
    // Finishes the file; true only when every chunk, the index and the header
    // were written. A recording that hit a write error ended early and gives false.
    bool stop();

    int64_t frameIntervalUs() const;
    bool isRecording() const;

private:
    void addFrame(const uint8_t* data, int size);
    bool writeFrame(const uint8_t* data, size_t size);
    void failRecording();
    bool declareStreams();
    double declaredFps() const;

    Clock clock_;
    Opener opener_;
    mutable std::mutex lock_;
    AviFile* aviFile_ = nullptr;
    int width_ = 640;
    int height_ = 480;
    int fps_ = 15;
    int channels_ = 1;
    int sampleRate_ = 8000;
    int bitsPerSample_ = 16;
    bool audioOn_ = false;
    bool recording_ = false;
    bool writeFailed_ = false;
    bool frameWritten_ = false;  // the first frame of the recording opened the first slot
    int64_t referenceUs_ = 0;    // when the current frame slot began
    int64_t frameIntervalUs_ = 60000;
    std::vector<uint8_t> heldFrame_;  // the newest frame, not yet written in its slot
};

// The recorder's clock: monotonic microseconds.
int64_t recorderNowUs();
