// The sound side of a recording: converts captured chunks to the encoder's
// planar float samples, keeps them in step with the recording clock (silence
// for gaps, trimming for overlaps) and cuts them into encoder frames.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

struct AVAudioFifo;
struct AVFrame;
struct SwrContext;

namespace movrel {

struct AudioFormat {
    int rate = 48000;
    int channels = 1;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;  // interleaved
};

class AudioTrack {
public:
    AudioTrack(const AudioFormat& input, int outputChannels, int frameSize);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    bool valid() const { return converter_ && fifo_ && frame_ && silence_; }

    // Interleaved input whose last sample was captured at endTimeUs.
    void add(const uint8_t* bytes, size_t size, int64_t endTimeUs, bool silent);
    // Silence up to the given recording time, when the sound lags behind it.
    void padTo(int64_t timeUs);

    // The next full frame, or at the end (final) what is left; null when none.
    AVFrame* nextFrame(bool final);

    int64_t samplesQueued() const { return written_; }

private:
    void writeSilence(int64_t samples);

    AudioFormat input_;
    int outputChannels_;
    int frameSize_;
    SwrContext* converter_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    uint8_t** scratch_ = nullptr;  // converted input
    uint8_t** silence_ = nullptr;  // one frame of zeros
    int scratchSamples_ = 0;
    int64_t written_ = 0;  // samples put into the track, silence included
    int64_t handedOut_ = 0;
};

}  // namespace movrel
