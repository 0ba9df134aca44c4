/*
 * Records pictures and optional sound into one file, with a queue between the feeding threads and
 * one encoder thread. pushFrame and onAudio stamp their data with a time and push it to queue_;
 * encodeLoop pops it, fits the pictures, cuts the sound into frames and passes both to the
 * Mp4Writer, which only that thread uses once start has opened it. A write failure comes back
 * through status_, which makes pushFrame refuse further pictures. finish notes the stop time,
 * stops the sound, closes the queue and joins, and the encoder thread completes the file before it
 * ends.
 */
#include "recording.h"

#include "audiotrack.h"
#include "framefitter.h"
#include "movrel.h"
#include "movrellog.h"
#include "mp4writer.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <mutex>

namespace movrel {

namespace {

// Without a picture for this long, the sound track is filled with silence
// so the two tracks stay interleaved even from a dead input.
constexpr int64_t kAudioLagUs = 500000;
// Also keeps the row size computed in pushFrame far inside an int: 32768 pixels of 4 bytes make
// 131072.
constexpr int kMaxSide = 32768;

bool validRequest(const RecordingRequest& r)
{
    return r.width > 0 && r.height > 0 && r.width <= kMaxSide && r.height <= kMaxSide && r.fps > 0 && r.fps <= 240 &&
           !r.path.empty();
}

std::atomic<bool>& feedsWait()
{
    static std::atomic<bool> wait{false};
    return wait;
}

void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace

// Holds for the whole process, recordings already running included, as pushFrame reads the flag at
// each picture.
void setFeedsWaitForEncoder(bool wait)
{
    feedsWait() = wait;
}

std::unique_ptr<Recording> Recording::start(const RecordingRequest& request, int* status)
{
    quietLibraries();
    if (!validRequest(request)) {
        MOVREL_WARN("refused: %dx%d at %d fps to \"%s\"", request.width, request.height, request.fps,
                    request.path.c_str());
        *status = MOVREL_BAD_ARGUMENT;
        return nullptr;
    }
    std::unique_ptr<Recording> r(new Recording(recordingTimeSource()));
    // Opened before the writer, whose sound settings take the device's rate and channel count;
    // null means a recording without sound.
    r->audio_ = openAudioInput(request.audioIndex);

    Mp4Settings settings;
    settings.width = request.width;
    settings.height = request.height;
    settings.fps = request.fps;
    settings.quality = request.quality;
    if (r->audio_) {
        settings.audio = true;
        settings.audioRate = r->audio_->format().rate;
        // encodeLoop gives AudioTrack the same limit of two channels; the track and the AAC
        // encoder must agree.
        settings.audioChannels = std::min(2, r->audio_->format().channels);
    }
    r->writer_ = std::make_unique<Mp4Writer>();
    *status = r->writer_->open(request.path, settings);
    if (*status != MOVREL_OK)
        return nullptr;
    r->width_ = request.width;
    r->height_ = request.height;
    r->fps_ = request.fps;

    // The thread and the sink hold a bare pointer, which stays valid because the destructor's
    // finish ends both before the members go.
    Recording* self = r.get();
    // Time starts once the file is open, so setting up the encoders does not count, and before the
    // sound starts, as onAudio reads this clock.
    r->clock_.restart();
    r->encoder_ = std::thread([self] { self->encodeLoop(); });
    if (r->audio_)
        r->audio_->start([self](const uint8_t* bytes, size_t size) { self->onAudio(bytes, size); });
    MOVREL_INFO("recording %dx%d at %d fps, quality %d, %s to \"%s\"", r->width_, r->height_, request.fps,
                request.quality, r->audio_ ? "with sound" : "without sound", request.path.c_str());
    return r;
}

Recording::Recording(TimeSource source) : clock_(std::move(source))
{}

Recording::~Recording()
{
    // Needed even when the owner never called finish: destroying a std::thread that is still
    // joinable ends the program.
    finish();
}

bool Recording::pushFrame(const uint8_t* pixels, int width, int height, int bytesPerLine, PixelLayout layout,
                          bool waitForRoom, int64_t timeUs)
{
    // A line shorter than its pixels would be read past its end: 640 pixels of 4 bytes need at
    // least 2560 bytes.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        bytesPerLine < width * bytesPerPixel(layout))
        return false;
    bool paused = false;
    const int64_t t = clock_.now(&paused);
    if (paused || status_.load() != MOVREL_OK)
        return false;
    // A time of 0 or more from the caller replaces the clock's; it must count from the same start,
    // since sound is stamped by the clock.
    return queue_.pushFrame(pixels, width, height, bytesPerLine, layout, timeUs >= 0 ? timeUs : t,
                            waitForRoom || feedsWait().load());
}

void Recording::onAudio(const uint8_t* bytes, size_t size)
{
    bool paused = false;
    // The block has just been captured, so this is the time of its end, not its beginning. Paused
    // sound is dropped here, while muted sound is still pushed with its flag.
    const int64_t t = clock_.now(&paused);
    if (!paused)
        queue_.pushAudio(bytes, size, t, muted_.load());
}

void Recording::pause()
{
    clock_.pause();
}

void Recording::resume()
{
    clock_.resume();
}

void Recording::mute()
{
    muted_ = true;
}

void Recording::unmute()
{
    muted_ = false;
}

void Recording::encodeLoop()
{
    FrameFitter fitter;
    std::unique_ptr<AudioTrack> track;
    if (audio_)
        track = std::make_unique<AudioTrack>(audio_->format(), std::min(2, audio_->format().channels),
                                             writer_->audioFrameSize());
    const auto noteFailure = [&] {
        if (status_.load() == MOVREL_OK && writer_->status() != MOVREL_OK) {
            status_ = writer_->status();
            MOVREL_WARN("the recording stops taking frames: its file cannot be written");
        }
    };
    auto writeAudio = [&](bool final) {
        while (AVFrame* f = track->nextFrame(final))
            if (!writer_->encodeAudio(f))
                noteFailure();
    };
    WorkItem item;
    int64_t lastFrameUs = 0;
    bool anyFrame = false;
    while (queue_.pop(item)) {
        if (!item.isFrame) {
            if (track) {
                track->add(item.audio.bytes.data(), item.audio.bytes.size(), item.audio.endTimeUs, item.audio.silent);
                writeAudio(false);
            }
            continue;
        }
        // After a failure, pictures are still popped and recycled but no longer encoded.
        AVFrame* picture = status_.load() == MOVREL_OK ? writer_->videoFrame() : nullptr;
        if (picture && fitter.fill(picture, item.frame)) {
            switch (writer_->encodeVideo(item.frame.timeUs)) {
                case Mp4Writer::VideoResult::Encoded:
                    ++encoded_;
                    anyFrame = true;
                    lastFrameUs = item.frame.timeUs;
                    break;
                case Mp4Writer::VideoResult::Skipped:
                    ++merged_;
                    break;
                case Mp4Writer::VideoResult::Failed:
                    noteFailure();
                    break;
            }
        }
        queue_.recycle(std::move(item.frame));
        // Silence stays half a second behind the pictures, leaving late sound time to arrive: a
        // picture at 2.0 s pads the track to 1.5 s.
        if (track && lastFrameUs > kAudioLagUs) {
            track->padTo(lastFrameUs - kAudioLagUs);
            writeAudio(false);
        }
    }
    // When pictures stopped coming well before the stop (a stalled camera,
    // slow screen grabs), the last one stays on until the stop.
    const int64_t stopUs = stopUs_.load();
    // At 30 fps this is 33333 us. With the last picture at 1.0 s and the stop at 5.0 s, the gap
    // exceeds two frames, so the picture still held by the writer is sent again at 4.966667 s and
    // lasts one frame, up to the stop.
    const int64_t frameUs = 1000000 / fps_;
    if (anyFrame && status_.load() == MOVREL_OK && stopUs - lastFrameUs > 2 * frameUs && writer_->videoFrame())
        writer_->encodeVideo(stopUs - frameUs);
    if (track) {
        track->padTo(std::max(lastFrameUs, stopUs));
        writeAudio(true);
    }
    // Flushing and closing can fail too, on a full disk for example, so the status is taken again
    // afterwards.
    writer_->finish();
    status_ = writer_->status();
    if (status_.load() == MOVREL_OK && !anyFrame) {
        // A file without a single picture is no recording.
        writer_->removeFile();
        status_ = MOVREL_NO_FRAMES;
    }
}

bool Recording::paused() const
{
    bool paused = false;
    clock_.now(&paused);
    return paused;
}

int Recording::finish()
{
    // Held through the join, so a second caller waits for the completed file and gets its final
    // status. The encoder thread itself must not call this.
    std::lock_guard<std::mutex> lock(finishMutex_);
    if (finished_)
        return status_.load();
    finished_ = true;
    if (!encoder_.joinable())
        return status_.load();  // never started
    // Taken before the audio stop, which may block, so that wait does not lengthen the recording;
    // encodeLoop reads it once the queue has ended.
    stopUs_ = clock_.now();
    if (audio_)
        audio_->stop();
    // Closed after the source has stopped pushing; this ends the pop loop, without which the join
    // would not return.
    queue_.close();
    encoder_.join();
    MOVREL_INFO("recording ended (%d): %zu frames encoded, %zu merged, %zu dropped", status_.load(), encoded_.load(),
                merged_.load(), queue_.framesDropped());
    return status_.load();
}

// Can be called while recording; the three counts are read one after another and may differ by a
// picture in progress.
RecordingCounters Recording::counters() const
{
    return RecordingCounters{encoded_.load(), queue_.framesDropped(), merged_.load()};
}

}  // namespace movrel
