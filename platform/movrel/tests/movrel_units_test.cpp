// The recorder's pieces that decide geometry, timing and memory.
#include "audiotrack.h"
#include "framefitter.h"
#include "recording.h"
#include "workqueue.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace movrel;

TEST(FitInside, KeepsProportionsCentredOnEvenPositions)
{
    struct Case {
        int sw, sh, tw, th;
        FitRect expected;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},   // same shape fills the frame
        {640, 360, 1280, 720, {0, 0, 1280, 720}},       // same shape, scaled up
        {1080, 1920, 1920, 1080, {656, 0, 606, 1080}},  // quarter turn: bands left and right
        {1920, 1080, 640, 480, {0, 60, 640, 360}},      // wider: bands above and below
        {4000, 10, 64, 48, {0, 22, 64, 2}},             // never thinner than one colour sample
    };
    for (const Case& c : cases) {
        const FitRect r = fitInside(c.sw, c.sh, c.tw, c.th);
        EXPECT_EQ(r.x, c.expected.x) << c.sw << "x" << c.sh;
        EXPECT_EQ(r.y, c.expected.y) << c.sw << "x" << c.sh;
        EXPECT_EQ(r.width, c.expected.width) << c.sw << "x" << c.sh;
        EXPECT_EQ(r.height, c.expected.height) << c.sw << "x" << c.sh;
        EXPECT_EQ(r.x % 2 + r.y % 2 + r.width % 2 + r.height % 2, 0);
        EXPECT_LE(r.x + r.width, c.tw);
        EXPECT_LE(r.y + r.height, c.th);
    }
    EXPECT_EQ(fitInside(0, 10, 64, 48).width, 0);
}

TEST(WorkQueue, FullQueueDropsTheOldestFrame)
{
    WorkQueue queue(2);
    uint8_t pixel[3] = {1, 2, 3};
    for (int t = 0; t < 4; ++t)
        ASSERT_TRUE(queue.pushFrame(pixel, 1, 1, 3, PixelLayout::Bgr24, t, false));
    EXPECT_EQ(queue.framesDropped(), 2u);
    WorkItem item;
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item.frame.timeUs, 2);  // the newest two are kept
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item.frame.timeUs, 3);
}

TEST(WorkQueue, CopiesRowsWithoutTheirPadding)
{
    WorkQueue queue(1);
    const uint8_t rows[2 * 8] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 8, 9, 10, 11, 12, 99, 99};
    ASSERT_TRUE(queue.pushFrame(rows, 2, 2, 8, PixelLayout::Bgr24, 0, false));
    WorkItem item;
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item.frame.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(WorkQueue, ClosedQueueRefusesPushesButHandsOutWhatItHolds)
{
    WorkQueue queue(4);
    uint8_t pixel[4] = {0, 0, 0, 0};
    uint8_t sound[4] = {0, 0, 0, 0};
    ASSERT_TRUE(queue.pushFrame(pixel, 1, 1, 4, PixelLayout::Bgrx32, 5, false));
    ASSERT_TRUE(queue.pushAudio(sound, 4, 6, false));
    queue.close();
    EXPECT_FALSE(queue.pushFrame(pixel, 1, 1, 4, PixelLayout::Bgrx32, 7, false));
    EXPECT_FALSE(queue.pushAudio(sound, 4, 8, false));
    WorkItem item;
    ASSERT_TRUE(queue.pop(item));
    EXPECT_FALSE(item.isFrame);  // sound first
    ASSERT_TRUE(queue.pop(item));
    EXPECT_TRUE(item.isFrame);
    EXPECT_FALSE(queue.pop(item));
}

TEST(WorkQueue, WaitingPushResumesWhenTheEncoderTakesAFrame)
{
    WorkQueue queue(1);
    uint8_t pixel[3] = {0, 0, 0};
    ASSERT_TRUE(queue.pushFrame(pixel, 1, 1, 3, PixelLayout::Bgr24, 0, true));
    std::thread consumer([&] {
        WorkItem item;
        for (int i = 0; i < 3; ++i)
            queue.pop(item);
    });
    for (int t = 1; t < 3; ++t)
        ASSERT_TRUE(queue.pushFrame(pixel, 1, 1, 3, PixelLayout::Bgr24, t, true));
    consumer.join();
    EXPECT_EQ(queue.framesDropped(), 0u);
}

TEST(Recording, CountsFramesThatShareASlotAsMergedApartFromDropped)
{
    static std::atomic<int64_t> nowUs{0};
    setRecordingTimeSource([] { return nowUs.load(); });
    const std::string path = ::testing::TempDir() + "merged_" + std::to_string(getpid()) + ".mp4";
    int status = -1;
    auto recording = Recording::start(RecordingRequest{64, 48, 30, -1, 1, path}, &status);
    setRecordingTimeSource({});
    ASSERT_TRUE(recording) << status;
    std::vector<uint8_t> picture(64 * 48 * 3, 128);
    // Frame times in microseconds: four within one 1/30 s slot, of which one
    // may take the next slot, then one on its own.
    for (int64_t t : {0, 5000, 10000, 15000, 100000}) {
        nowUs = t;
        ASSERT_TRUE(recording->pushFrame(picture.data(), 64, 48, 64 * 3, PixelLayout::Bgr24, true));
    }
    nowUs = 110000;
    recording->finish();
    const RecordingCounters counters = recording->counters();
    EXPECT_EQ(counters.framesEncoded, 3u);
    EXPECT_EQ(counters.framesMerged, 2u);
    EXPECT_EQ(counters.framesDropped, 0u);
    std::remove(path.c_str());
}

namespace {

// Samples (one channel, 1 kHz) taken out of the track, silent ones counted apart.
struct Drained {
    int samples = 0;
    int silent = 0;
};

Drained drain(AudioTrack& track, bool final)
{
    Drained d;
    while (AVFrame* f = track.nextFrame(final)) {
        const float* s = reinterpret_cast<const float*>(f->data[0]);
        for (int i = 0; i < f->nb_samples; ++i, ++d.samples)
            d.silent += s[i] == 0.0f;
    }
    return d;
}

std::vector<int16_t> loud(int n)
{
    return std::vector<int16_t>(size_t(n), 8000);
}

}  // namespace

TEST(AudioTrack, KeepsSoundInStepWithTheClock)
{
    const AudioFormat format{1000, 1, AV_SAMPLE_FMT_S16};
    struct Case {
        const char* what;
        int64_t chunkEndUs;  // 100 samples end here
        bool silent;
        int samples;
        int silentSamples;
    };
    const Case cases[] = {
        {"on time", 100000, false, 100, 0},
        {"late start is preceded by silence", 600000, false, 600, 500},
        {"small jitter is left alone", 150000, false, 100, 0},
        {"muted chunk keeps its length", 100000, true, 100, 100},
    };
    for (const Case& c : cases) {
        AudioTrack track(format, 1, 10);
        ASSERT_TRUE(track.valid());
        const auto chunk = loud(100);
        track.add(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size() * 2, c.chunkEndUs, c.silent);
        const Drained d = drain(track, true);
        EXPECT_EQ(d.samples, c.samples) << c.what;
        EXPECT_EQ(d.silent, c.silentSamples) << c.what;
    }
}

TEST(AudioTrack, ChunkAheadOfTheClockIsTrimmed)
{
    AudioTrack track(AudioFormat{1000, 1, AV_SAMPLE_FMT_S16}, 1, 10);
    const auto chunk = loud(300);
    track.add(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size() * 2, 300000, false);
    // The next 300 samples claim to end 100 ms later: 200 of them overlap.
    track.add(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size() * 2, 400000, false);
    EXPECT_EQ(drain(track, true).samples, 400);
}

TEST(AudioTrack, PaddingFillsUpToTheEndAndFramesHaveTheEncoderSize)
{
    AudioTrack track(AudioFormat{1000, 1, AV_SAMPLE_FMT_S16}, 1, 64);
    track.padTo(1000000);
    int full = 0;
    int samples = 0;
    while (AVFrame* f = track.nextFrame(false)) {
        EXPECT_EQ(f->nb_samples, 64);
        EXPECT_EQ(f->pts, samples);
        samples += f->nb_samples;
        ++full;
    }
    EXPECT_EQ(full, 1000 / 64);
    EXPECT_EQ(samples + drain(track, true).samples, 1000);
}
