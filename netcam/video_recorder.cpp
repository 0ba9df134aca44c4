#include "video_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

#include "kestrom.h"

namespace {

constexpr int kAudioBitRateFigure = 65536;
constexpr int64_t kMicrosPerSecond = 1000000;

}  // namespace

int64_t recorderNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

VideoRecorder::VideoRecorder() : VideoRecorder(recorderNowUs, AVI_begin_output)
{}

VideoRecorder::VideoRecorder(Clock clock, Opener opener) : clock_(std::move(clock)), opener_(std::move(opener))
{}

// Releasing a recorder that still records finishes its file rather than
// leaving it without index and open.
VideoRecorder::~VideoRecorder()
{
    if (aviFile_)
        stop();
}

void VideoRecorder::setVideoParams(int width, int height, int fps)
{
    std::lock_guard<std::mutex> guard(lock_);
    width_ = width;
    height_ = height;
    fps_ = fps;
    // Above a million frames per second the slot would be 0 us long.
    if (fps > 0)
        frameIntervalUs_ = std::max<int64_t>(1, kMicrosPerSecond / fps);
}

void VideoRecorder::setAudioParams(int channels, int sampleRate, int bitsPerSample)
{
    std::lock_guard<std::mutex> guard(lock_);
    channels_ = channels;
    sampleRate_ = sampleRate;
    bitsPerSample_ = bitsPerSample;
    audioOn_ = true;
}

// Without a usable fps the file states the rate the pacing really runs at.
double VideoRecorder::declaredFps() const
{
    return fps_ > 0 ? double(fps_) : double(kMicrosPerSecond) / double(frameIntervalUs_);
}

// The video stream is declared for every recording, with the last video
// parameters (or the defaults): a file without it is unreadable.
bool VideoRecorder::declareStreams()
{
    if (AVI_declare_video(aviFile_, width_, height_, declaredFps(), "MJPG") != 0)
        return false;
    if (audioOn_ && AVI_declare_audio_track(aviFile_, channels_, sampleRate_, bitsPerSample_, kAviFormatPcm,
                                            kAudioBitRateFigure) != 0)
        return false;
    return true;
}

bool VideoRecorder::start(const char* path)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (recording_)
        return true;
    if (!path || !opener_)
        return false;
    // Refused before the file is opened, so a file already at the path stays as it is.
    if (audioOn_ && !AVI_audio_track_readable(channels_, sampleRate_, bitsPerSample_)) {
        std::printf("KQ: %d: audio of %d channels, %d Hz, %d bits cannot be recorded\n", __LINE__, channels_,
                    sampleRate_, bitsPerSample_);
        std::fflush(stdout);
        return false;
    }
    aviFile_ = opener_(path);
    if (!aviFile_)
        return false;
    if (!declareStreams()) {
        AVI_end_output(aviFile_);
        aviFile_ = nullptr;
        return false;
    }
    recording_ = true;
    writeFailed_ = false;
    frameWritten_ = false;
    heldFrame_.clear();
    return true;
}

// A write error (a full disk, the size limit) ends the recording at once:
// the file is finished with everything written so far, and stop reports it.
void VideoRecorder::failRecording()
{
    std::printf("KQ: %d: recording ended early, a write to the file failed\n", __LINE__);
    std::fflush(stdout);
    writeFailed_ = true;
    AVI_end_output(aviFile_);
    aviFile_ = nullptr;
}

bool VideoRecorder::writeFrame(const uint8_t* data, size_t size)
{
    if (AVI_put_frame(aviFile_, data, size, false) == 0)
        return true;
    failRecording();
    return false;
}

void VideoRecorder::addFrame(const uint8_t* data, int size)
{
    const int64_t now = clock_();
    if (!frameWritten_) {
        referenceUs_ = now;
        frameWritten_ = true;
        if (!writeFrame(data, size_t(size)))
            return;
        heldFrame_.assign(data, data + size);
        return;
    }
    const int64_t elapsed = now - referenceUs_;
    if (elapsed >= frameIntervalUs_) {
        // The slot closes with the newest frame held in it. A recording that fell
        // behind repeats the new frame once per missed slot, so the file keeps
        // pace with the clock: every written frame stands for one slot.
        if (!writeFrame(heldFrame_.data(), heldFrame_.size()))
            return;
        referenceUs_ += frameIntervalUs_;
        const int64_t missed = (elapsed - frameIntervalUs_) / frameIntervalUs_;
        for (int64_t i = 0; i < missed; ++i) {
            if (!writeFrame(data, size_t(size)))
                return;
            referenceUs_ += frameIntervalUs_;
        }
    }
    heldFrame_.assign(data, data + size);
}

void VideoRecorder::addData(const uint8_t* data, int size, bool audio)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!recording_ || !aviFile_ || !data || size < 0)
        return;
    if (!audio) {
        try {
            addFrame(data, size);
        } catch (const std::bad_alloc&) {
            // No memory to hold the frame: it is dropped like a surplus frame.
        }
        return;
    }
    // Audio without a declared track has nowhere to go.
    if (aviFile_->trackCount == 0)
        return;
    if (AVI_put_audio(aviFile_, data, size_t(size)) != 0)
        failRecording();
}

bool VideoRecorder::stop()
{
    std::lock_guard<std::mutex> guard(lock_);
    const bool wasRecording = recording_;
    bool ok = wasRecording && !writeFailed_;
    recording_ = false;
    audioOn_ = false;
    frameWritten_ = false;
    referenceUs_ = 0;
    if (aviFile_) {
        // The held frame closes the last slot; a recording without frames still
        // gets one (empty) video chunk.
        if (AVI_put_frame(aviFile_, heldFrame_.data(), heldFrame_.size(), false) != 0)
            ok = false;
        if (AVI_end_output(aviFile_) != 0)
            ok = false;
        aviFile_ = nullptr;
    }
    heldFrame_.clear();
    heldFrame_.shrink_to_fit();
    writeFailed_ = false;
    return ok;
}

int64_t VideoRecorder::frameIntervalUs() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return frameIntervalUs_;
}

bool VideoRecorder::isRecording() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return recording_;
}

// ---- exports ----

extern "C" {

VideoRecorder* KQ_InitRecord(void)
{
    return new (std::nothrow) VideoRecorder();
}

void KQ_DeInitRecord(VideoRecorder* handle)
{
    delete handle;
}

void KQ_SetVideoParams(VideoRecorder* handle, int width, int height, int fps)
{
    if (handle)
        handle->setVideoParams(width, height, fps);
}

void KQ_SetAudioParams(VideoRecorder* handle, int channels, int sampleRate, int bitsPerSample)
{
    if (handle)
        handle->setAudioParams(channels, sampleRate, bitsPerSample);
}

bool KQ_StartRecord(VideoRecorder* handle, const char* path)
{
    return handle && handle->start(path);
}

void KQ_AddVideoData(VideoRecorder* handle, const unsigned char* data, int size)
{
    if (handle)
        handle->addData(data, size, false);
}

void KQ_AddAudioData(VideoRecorder* handle, const unsigned char* data, int size)
{
    if (handle)
        handle->addData(data, size, true);
}

bool KQ_StopRecord(VideoRecorder* handle)
{
    return handle && handle->stop();
}

}  // extern "C"
