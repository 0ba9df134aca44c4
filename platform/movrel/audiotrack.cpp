/*
 * Builds a gapless run of samples in which sample n belongs at n / rate seconds of the recording.
 * add() converts a chunk, compares where it should start with what is already queued, and fills or
 * trims a large difference; padTo() tops the queue up with silence, and nextFrame() takes frames
 * off the other end. written_ and handedOut_ count the two ends without a lock, so these calls
 * must not overlap.
 */
#include "audiotrack.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace movrel {

namespace {
// Capture chunks arrive late by a few buffers; only a larger difference
// between the sound and the clock is mended.
constexpr int64_t kToleranceUs = 100000;
}  // namespace

// The rate is the same on both sides, so sample counts still measure time after conversion. A
// failed allocation leaves its pointer null, which valid() reports and add(), padTo() and
// nextFrame() check first.
AudioTrack::AudioTrack(const AudioFormat& input, int outputChannels, int frameSize)
    : input_(input), outputChannels_(outputChannels), frameSize_(frameSize)
{
    AVChannelLayout in;
    AVChannelLayout out;
    av_channel_layout_default(&in, input.channels);
    av_channel_layout_default(&out, outputChannels);
    if (swr_alloc_set_opts2(&converter_, &out, AV_SAMPLE_FMT_FLTP, input.rate, &in, input.sampleFormat, input.rate, 0,
                            nullptr) < 0 ||
        swr_init(converter_) < 0) {
        swr_free(&converter_);
    }
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, outputChannels, frameSize * 4);
    frame_ = av_frame_alloc();
    if (av_samples_alloc_array_and_samples(&silence_, nullptr, outputChannels, frameSize, AV_SAMPLE_FMT_FLTP, 0) >= 0)
        av_samples_set_silence(silence_, 0, frameSize, outputChannels, AV_SAMPLE_FMT_FLTP);
    else
        silence_ = nullptr;
}

AudioTrack::~AudioTrack()
{
    swr_free(&converter_);
    if (fifo_)
        av_audio_fifo_free(fifo_);
    av_frame_free(&frame_);
    // The first pointer holds one block with the samples of all planes, so it is freed before the
    // pointer array.
    if (scratch_)
        av_freep(&scratch_[0]);
    av_freep(&scratch_);
    if (silence_)
        av_freep(&silence_[0]);
    av_freep(&silence_);
}

void AudioTrack::writeSilence(int64_t samples)
{
    // silence_ holds one frame, so a longer gap goes in pieces: 2500 samples with frames of 1024
    // are written as 1024, 1024 and 452.
    while (samples > 0) {
        const int n = int(std::min<int64_t>(samples, frameSize_));
        av_audio_fifo_write(fifo_, reinterpret_cast<void**>(silence_), n);
        written_ += n;
        samples -= n;
    }
}

void AudioTrack::add(const uint8_t* bytes, size_t size, int64_t endTimeUs, bool silent)
{
    if (!valid())
        return;
    const int frameBytes = input_.channels * av_get_bytes_per_sample(input_.sampleFormat);
    const int inSamples = int(size / size_t(frameBytes));
    const int capacity = swr_get_out_samples(converter_, inSamples);
    if (capacity > scratchSamples_) {
        if (scratch_)
            av_freep(&scratch_[0]);
        av_freep(&scratch_);
        const int wanted = std::max(capacity, frameSize_);
        if (av_samples_alloc_array_and_samples(&scratch_, nullptr, outputChannels_, wanted, AV_SAMPLE_FMT_FLTP, 0) <
            0) {
            scratchSamples_ = 0;
            return;
        }
        scratchSamples_ = wanted;
    }
    const uint8_t* in[1] = {bytes};
    int produced = swr_convert(converter_, scratch_, scratchSamples_, in, inSamples);
    if (produced <= 0)
        return;

    // At 48000 Hz a chunk of 480 samples ending at 1000000 us starts at sample 47520, and the
    // tolerance is 4800. With 40000 queued, 7520 samples of silence go in first; with 45000 the
    // chunk is appended as it is; with 55000 it lies 7480 behind and is dropped whole.
    const int64_t start = endTimeUs * input_.rate / 1000000 - produced;
    const int64_t tolerance = kToleranceUs * input_.rate / 1000000;
    int skip = 0;
    if (start - written_ > tolerance)
        writeSilence(start - written_);  // the input started late or stalled
    else if (written_ - start > tolerance)
        skip = int(std::min<int64_t>(written_ - start, produced));  // ran ahead of the clock
    const int keep = produced - skip;
    if (keep <= 0)
        return;
    // Muted sound is still queued, as zeros, so the count keeps up with the clock.
    if (silent) {
        av_samples_set_silence(scratch_, skip, keep, outputChannels_, AV_SAMPLE_FMT_FLTP);
    }
    void* planes[8];
    for (int c = 0; c < outputChannels_ && c < 8; ++c)
        planes[c] = scratch_[c] + size_t(skip) * sizeof(float);
    av_audio_fifo_write(fifo_, planes, keep);
    written_ += keep;
}

void AudioTrack::padTo(int64_t timeUs)
{
    if (!valid())
        return;
    const int64_t target = timeUs * input_.rate / 1000000;
    if (target > written_)
        writeSilence(target - written_);
}

// The frame belongs to the track and is reused, so its contents hold only until the next call. Its
// pts counts samples: full frames of 1024 carry 0, 1024, 2048.
AVFrame* AudioTrack::nextFrame(bool final)
{
    if (!valid())
        return nullptr;
    const int available = av_audio_fifo_size(fifo_);
    if (available <= 0 || (!final && available < frameSize_))
        return nullptr;
    const int n = std::min(available, frameSize_);
    av_frame_unref(frame_);
    frame_->nb_samples = n;
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->sample_rate = input_.rate;
    av_channel_layout_default(&frame_->ch_layout, outputChannels_);
    if (av_frame_get_buffer(frame_, 0) < 0)
        return nullptr;
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n);
    frame_->pts = handedOut_;
    handedOut_ += n;
    return frame_;
}

}  // namespace movrel
