#include <atomic>
#include <cmath>
#include <thread>

#include "avi_test_support.h"
#include "kestrom.h"
#include "video_recorder.h"

using namespace avitest;

namespace {

// A recorder on a clock the test moves by hand.
struct PacedRecorder {
    int64_t nowUs = 1000000;
    VideoRecorder recorder{[this] { return nowUs; }, AVI_begin_output};

    void frameAt(int64_t ms, uint8_t label)
    {
        nowUs = 1000000 + ms * 1000;
        const Bytes frame{label, label, label};
        recorder.addData(frame.data(), int(frame.size()), false);
    }
};

// The labels of the video chunks in file order.
std::vector<int> videoLabels(const std::string& path)
{
    std::vector<int> labels;
    for (const Chunk& c : moviChunks(readFile(path)))
        if (c.tag == "00db")
            labels.push_back(c.data.empty() ? -1 : c.data[0]);
    return labels;
}

Bytes audioTrack(const std::string& path)
{
    Bytes all;
    for (const Chunk& c : moviChunks(readFile(path)))
        if (c.tag == "01wb")
            all.insert(all.end(), c.data.begin(), c.data.end());
    return all;
}

}  // namespace

// Each slot writes the newest frame held when it closes; a gap is filled by
// repeating the new frame once per missed slot, and the pacing then goes on
// from where the written frames say it is, not from the late arrival.
TEST(RecorderPacing, SlotsKeepTheNewestFrameAndFillGaps)
{
    struct Case {
        const char* name;
        int fps;
        std::vector<std::pair<int, int>> arrivals;  // ms, label
        std::vector<int> expected;                  // labels written, the stop's last frame included
    };
    const Case cases[] = {
        // 15 fps (66.666 ms) and a frame every 20 ms: about one in three is kept.
        {"fast arrivals",
         15,
         {{0, 0}, {20, 1}, {40, 2}, {60, 3}, {80, 4}, {100, 5}, {120, 6}, {140, 7}, {160, 8}, {180, 9}, {200, 10}},
         {0, 3, 6, 9, 10}},
        // 10 fps; B is held when C arrives 3.5 slots late: B closes its slot, C
        // fills the three missed ones, and the next slot ends at 500 ms.
        {"gap", 10, {{0, 1}, {50, 2}, {450, 3}, {480, 4}, {510, 5}}, {1, 2, 3, 3, 3, 4, 5}},
        // Frames slower than the rate: each late frame closes the held one's slot,
        // and the new frame fills a slot it missed.
        {"slow arrivals", 10, {{0, 1}, {150, 2}, {300, 3}}, {1, 1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("paced.avi");
        PacedRecorder r;
        r.recorder.setVideoParams(160, 120, c.fps);
        ASSERT_TRUE(r.recorder.start(path.c_str()));
        for (auto [ms, label] : c.arrivals)
            r.frameAt(ms, uint8_t(label));
        EXPECT_TRUE(r.recorder.stop());
        EXPECT_EQ(videoLabels(path), c.expected);
        EXPECT_EQ(u32At(readFile(path), 48), c.expected.size());
    }
}

// The clock's absolute value never matters: a recording may start at 0 on the
// clock, and a second recording starts its own pacing afresh.
TEST(RecorderPacing, StartsAfreshAtAnyClockReading)
{
    ScratchDir dir;
    PacedRecorder r;
    r.recorder.setVideoParams(160, 120, 10);
    for (int64_t base : {int64_t(-1000000), int64_t(0), int64_t(5000000)}) {
        SCOPED_TRACE(base);
        const std::string path = dir.file("again.avi");
        ASSERT_TRUE(r.recorder.start(path.c_str()));
        for (int i = 0; i < 4; ++i) {
            r.nowUs = base + i * 100000;
            const uint8_t frame[1] = {uint8_t(i)};
            r.recorder.addData(frame, 1, false);
        }
        EXPECT_TRUE(r.recorder.stop());
        EXPECT_EQ(videoLabels(path), (std::vector<int>{0, 0, 1, 2, 3}));
    }
}

TEST(RecorderPacing, FrameRatesThatCannotDivide)
{
    struct Case {
        int fps;
        int64_t intervalUs;
    };
    // 0 and below keep the previous interval (60 ms at first); a rate beyond a
    // million per second still gets a slot of 1 us.
    const Case cases[] = {{0, 60000}, {-5, 60000}, {15, 66666}, {0, 66666}, {2000000, 1}, {1000, 1000}};
    PacedRecorder r;
    for (const Case& c : cases) {
        r.recorder.setVideoParams(64, 48, c.fps);
        EXPECT_EQ(r.recorder.frameIntervalUs(), c.intervalUs) << "fps " << c.fps;
    }
    // Recording at the 1 us slot works and at fps 0 the file states the pacing rate.
    ScratchDir dir;
    for (int fps : {2000000, 0}) {
        SCOPED_TRACE(fps);
        const std::string path = dir.file("odd.avi");
        r.recorder.setVideoParams(64, 48, fps);
        ASSERT_TRUE(r.recorder.start(path.c_str()));
        r.frameAt(0, 1);
        r.frameAt(1, 2);
        EXPECT_TRUE(r.recorder.stop());
        const Bytes file = readFile(path);
        EXPECT_GT(u32At(file, 132), 0u) << "a rate of 0 makes the file unreadable";
    }
}

TEST(RecorderAudio, BlocksAreWrittenWholeInCallOrder)
{
    ScratchDir dir;
    const std::string path = dir.file("audio.avi");
    PacedRecorder r;
    r.recorder.setVideoParams(160, 120, 15);
    r.recorder.setAudioParams(1, 8000, 16);
    ASSERT_TRUE(r.recorder.start(path.c_str()));
    Bytes expected;
    for (int i = 0; i < 12; ++i) {
        const Bytes block = makePcm(100 + i * 7, 1, i * 1000);
        r.recorder.addData(block.data(), int(block.size()), true);
        expected.insert(expected.end(), block.begin(), block.end());
        r.frameAt(i * 35, uint8_t(i));  // frames dropped and written around the blocks
    }
    EXPECT_TRUE(r.recorder.stop());
    EXPECT_EQ(audioTrack(path), expected);
}

// Stopping forgets the audio parameters: a recording started without them has
// no audio track, and audio fed to it goes nowhere instead of into an orphan chunk.
TEST(RecorderAudio, NoTrackWithoutAudioParameters)
{
    ScratchDir dir;
    PacedRecorder r;
    r.recorder.setAudioParams(1, 8000, 16);
    ASSERT_TRUE(r.recorder.start(dir.file("first.avi").c_str()));
    EXPECT_TRUE(r.recorder.stop());
    EXPECT_EQ(u32At(readFile(dir.file("first.avi")), 56), 2u);

    const std::string path = dir.file("second.avi");
    ASSERT_TRUE(r.recorder.start(path.c_str()));
    const Bytes block = makePcm(100, 1);
    r.recorder.addData(block.data(), int(block.size()), true);
    r.frameAt(0, 1);
    EXPECT_TRUE(r.recorder.stop());
    const Bytes file = readFile(path);
    EXPECT_EQ(u32At(file, 56), 1u);
    EXPECT_TRUE(audioTrack(path).empty());
    EXPECT_EQ(moviChunks(file).size(), 2u);
}

// Audio figures that players refuse (ffmpeg rejects the whole file over them,
// video included) fail the start and leave a file at the path as it was; the
// figures at the edges of what players take give a file that plays.
TEST(RecorderAudio, FiguresNoPlayerReadsFailTheStart)
{
    struct Case {
        int channels, rate, bits;
        bool accepted;
    };
    const Case cases[] = {
        {9999, 8000, 16, false}, {0, 8000, 16, false}, {-1, 8000, 16, false}, {513, 8000, 16, false},
        {1, -1, 16, false},      {1, 0, 16, false},    {1, 8000, 0, false},   {1, 8000, 33, false},
        {1, 8000, 56, false},    {1, 8000, 65, false}, {512, 8000, 16, true}, {1, 1, 16, true},
        {2, 44100, 1, true},     {1, 8000, 32, true},  {1, 8000, 57, true},   {1, 8000, 64, true},
    };
    const Bytes jpeg = makeJpeg(160, 120, 1);
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.rate << " Hz, " << c.bits << " bits");
        const std::string path = dir.file("audio.avi");
        writeFile(path, {'o', 'l', 'd'});
        PacedRecorder r;
        r.recorder.setVideoParams(160, 120, 15);
        r.recorder.setAudioParams(c.channels, c.rate, c.bits);
        ASSERT_EQ(r.recorder.start(path.c_str()), c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(r.recorder.isRecording());
            EXPECT_EQ(readFile(path), (Bytes{'o', 'l', 'd'}));
            continue;
        }
        r.recorder.addData(jpeg.data(), int(jpeg.size()), false);
        const Bytes silence(size_t(c.channels) * size_t((c.bits + 7) / 8) * 64, 0);  // 64 samples
        r.recorder.addData(silence.data(), int(silence.size()), true);
        EXPECT_TRUE(r.recorder.stop());
        auto p = probe(path);
        EXPECT_EQ(p["streams.stream.1.channels"], std::to_string(c.channels));
        EXPECT_EQ(p["streams.stream.1.sample_rate"], std::to_string(c.rate));
        EXPECT_EQ(decodeErrors(path), "");
    }
}

TEST(RecorderLifecycle, StartStopAndIgnoredInput)
{
    ScratchDir dir;
    PacedRecorder r;
    const std::string path = dir.file("one.avi");
    const uint8_t frame[2] = {9, 9};

    // Not recording: everything is ignored and stop has nothing to report.
    r.recorder.addData(frame, 2, false);
    EXPECT_FALSE(r.recorder.stop());

    ASSERT_TRUE(r.recorder.start(path.c_str()));
    // A second start keeps the running recording and opens nothing.
    EXPECT_TRUE(r.recorder.start(dir.file("other.avi").c_str()));
    EXPECT_TRUE(readFile(dir.file("other.avi")).empty());
    r.recorder.addData(nullptr, 2, false);
    r.recorder.addData(frame, -1, false);
    // Stop right away: one empty video chunk.
    EXPECT_TRUE(r.recorder.stop());
    const Bytes file = readFile(path);
    const auto chunks = moviChunks(file);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].tag, "00db");
    EXPECT_TRUE(chunks[0].data.empty());
    EXPECT_EQ(indexEntries(file).size(), 1u);

    EXPECT_FALSE(r.recorder.start(dir.file("missing/x.avi").c_str()));
    EXPECT_FALSE(r.recorder.isRecording());
}

// ---- Real JPEG frames through the recorder, read back by ffprobe and ffmpeg ----

struct ClipCheck {
    int frames;
    double seconds;
    bool audio;
};

void expectPlayable(const std::string& path, const ClipCheck& want)
{
    auto p = probe(path);
    EXPECT_EQ(p["streams.stream.0.codec_name"], "mjpeg");
    EXPECT_EQ(p["streams.stream.0.width"], "160");
    EXPECT_EQ(p["streams.stream.0.height"], "120");
    EXPECT_EQ(p["streams.stream.0.r_frame_rate"], "15/1");
    EXPECT_EQ(p["streams.stream.0.nb_read_frames"], std::to_string(want.frames));
    EXPECT_NEAR(toDouble(p["streams.stream.0.duration"]), want.frames / 15.0, 1e-6);
    if (want.audio) {
        EXPECT_EQ(p["streams.stream.1.codec_name"], "pcm_s16le");
        EXPECT_EQ(p["streams.stream.1.sample_rate"], "8000");
        EXPECT_EQ(p["streams.stream.1.nb_frames"], std::to_string(std::lround(want.seconds * 8000)));
    } else {
        EXPECT_EQ(p.count("streams.stream.1.codec_name"), 0u);
    }
    EXPECT_EQ(decodeErrors(path), "");
}

// Two seconds of camera frames at 15 fps (arriving at 30 fps) with audio,
// then a second recording with the same recorder: both play in full.
TEST(RecorderPlayback, TwoRecordingsInARow)
{
    const auto jpegs = makeJpegs(60);
    ScratchDir dir;
    PacedRecorder r;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string path = dir.file("clip" + std::to_string(round) + ".avi");
        if (round == 0)
            r.recorder.setVideoParams(160, 120, 15);  // the second keeps these
        r.recorder.setAudioParams(1, 8000, 16);
        ASSERT_TRUE(r.recorder.start(path.c_str()));
        for (int i = 0; i < 60; ++i) {
            r.nowUs = 1000000 + int64_t(i) * 1000000 / 30;
            r.recorder.addData(jpegs[i].data(), int(jpegs[i].size()), false);
            if (i % 2 == 0) {
                const Bytes pcm = makePcm(8000 / 15, 1, i * 8000 / 30);
                r.recorder.addData(pcm.data(), int(pcm.size()), true);
            }
        }
        EXPECT_TRUE(r.recorder.stop());
        // 1 first frame + 29 closed slots over 1.97 s + the held frame at stop.
        expectPlayable(path, {31, 30 * 533 / 8000.0, true});
    }
}

// A full disk ends the recording where it stood: later input is ignored,
// stop reports the failure, and the file plays every frame written before.
TEST(RecorderFailures, FullDiskEndsTheRecordingCleanly)
{
    const auto jpegs = makeJpegs(40);
    ScratchDir dir;
    const std::string path = dir.file("full.avi");
    uint64_t capacity = 2048;
    for (int i = 0; i < 8; ++i)
        capacity += 8 + jpegs[i].size() + (jpegs[i].size() & 1);
    int64_t now = 0;
    VideoRecorder recorder(
        [&now] { return now; },
        [capacity](const char* p) {
            return AVI_begin_output_to(std::make_unique<FullDiskOutput>(openAviFileOutput(p), capacity + 200));
        });
    recorder.setVideoParams(160, 120, 15);
    ASSERT_TRUE(recorder.start(path.c_str()));
    testing::internal::CaptureStdout();
    // One frame per slot: frame 0 twice (first frame and its slot), then 1..6.
    for (int i = 0; i < 40; ++i) {
        now = int64_t(i) * 66667;
        recorder.addData(jpegs[i].data(), int(jpegs[i].size()), false);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("KQ: "), std::string::npos);
    EXPECT_EQ(said.find("KQ: ", said.find("KQ: ") + 1), std::string::npos) << "reported once";
    EXPECT_TRUE(recorder.isRecording()) << "the caller still stops it";
    EXPECT_FALSE(recorder.stop());

    const Bytes file = readFile(path);
    const auto chunks = moviChunks(file);
    EXPECT_EQ(u32At(file, 48), chunks.size());
    EXPECT_GE(chunks.size(), 7u);
    EXPECT_EQ(file.size(), 2044 + u32At(file, 2040) + (indexEntries(file).empty() ? 0 : 8 + 16 * chunks.size()));
    expectPlayable(path, {int(chunks.size()), 0, false});

    // The recorder is usable again afterwards.
    ASSERT_TRUE(recorder.start(dir.file("next.avi").c_str()));
    EXPECT_TRUE(recorder.stop());
}

// ---- The exports, with the real clock and several threads ----

TEST(RecorderExports, NullHandleIsIgnored)
{
    const uint8_t byte = 1;
    KQ_DeInitRecord(nullptr);
    KQ_SetVideoParams(nullptr, 1, 1, 1);
    KQ_SetAudioParams(nullptr, 1, 1, 1);
    EXPECT_FALSE(KQ_StartRecord(nullptr, "x.avi"));
    KQ_AddVideoData(nullptr, &byte, 1);
    KQ_AddAudioData(nullptr, &byte, 1);
    EXPECT_FALSE(KQ_StopRecord(nullptr));
}

// Video and audio fed from their own threads while a third thread stops the
// recording: the file is whole, every audio block before the stop is in it.
TEST(RecorderExports, FeedersOnOtherThreadsAndAStopInBetween)
{
    const auto jpegs = makeJpegs(8);
    ScratchDir dir;
    const std::string path = dir.file("threads.avi");
    VideoRecorder* rec = KQ_InitRecord();
    ASSERT_NE(rec, nullptr);
    KQ_SetVideoParams(rec, 160, 120, 15);
    KQ_SetAudioParams(rec, 1, 8000, 16);
    ASSERT_TRUE(KQ_StartRecord(rec, path.c_str()));

    std::atomic<bool> done{false};
    std::atomic<int> videoSent{0}, audioSent{0};
    const Bytes block = makePcm(160, 1);
    std::thread video([&] {
        for (int i = 0; i < 400 && !done; ++i, ++videoSent) {
            KQ_AddVideoData(rec, jpegs[i % 8].data(), int(jpegs[i % 8].size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread audio([&] {
        for (int i = 0; i < 400 && !done; ++i, ++audioSent) {
            KQ_AddAudioData(rec, block.data(), int(block.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (videoSent < 50 || audioSent < 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread stopper([&] { EXPECT_TRUE(KQ_StopRecord(rec)); });
    stopper.join();
    done = true;
    video.join();
    audio.join();
    KQ_DeInitRecord(rec);

    const Bytes file = readFile(path);
    const auto chunks = moviChunks(file);
    const auto index = indexEntries(file);
    ASSERT_EQ(index.size(), chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(index[i].offset, chunks[i].offset);
    const Bytes audioBytes = audioTrack(path);
    EXPECT_GE(audioBytes.size(), 50 * block.size());
    EXPECT_EQ(audioBytes.size() % block.size(), 0u);
    auto p = probe(path);
    EXPECT_EQ(p["streams.stream.0.codec_name"], "mjpeg");
    EXPECT_EQ(p["streams.stream.1.codec_name"], "pcm_s16le");
    EXPECT_EQ(decodeErrors(path), "");
}

// Releasing a recorder mid-recording finishes its file.
TEST(RecorderExports, DeInitFinishesARunningRecording)
{
    const auto jpegs = makeJpegs(3);
    ScratchDir dir;
    const std::string path = dir.file("deinit.avi");
    VideoRecorder* rec = KQ_InitRecord();
    KQ_SetVideoParams(rec, 160, 120, 15);
    ASSERT_TRUE(KQ_StartRecord(rec, path.c_str()));
    for (const Bytes& j : jpegs)
        KQ_AddVideoData(rec, j.data(), int(j.size()));
    KQ_DeInitRecord(rec);
    const Bytes file = readFile(path);
    EXPECT_EQ(u32At(file, 44), 0x110u);
    EXPECT_FALSE(indexEntries(file).empty());
    EXPECT_EQ(decodeErrors(path), "");
}

// A file whose header cannot be written is no recording: start says so.
TEST(RecorderFailures, HeaderWriteFailureFailsTheStart)
{
    ScratchDir dir;
    VideoRecorder recorder(recorderNowUs, [](const char* p) {
        // Write 0 is the empty header area, write 1 the stream declaration.
        return AVI_begin_output_to(std::make_unique<FlakyOutput>(openAviFileOutput(p), std::vector<int>{1}));
    });
    EXPECT_FALSE(recorder.start(dir.file("bad.avi").c_str()));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.stop());
}
