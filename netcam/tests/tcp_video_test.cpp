// The TCP video receiver: cutting the stream at its markers, checking,
// restoring and trimming frames, and the connection's life against a
// simulated camera, including recovery after every kind of bad data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "kestrom.h"
#include "preview_probe.h"
#include "preview_session.h"
#include "sim_video.h"
#include "tcp_frame_cutter.h"

namespace {

using sim::Bytes;

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Cutter : testing::Test {
    sim::SessionPtr session{previewSessionCreate("127.0.0.1")};
    kestrom::TcpFrameCutter cutter{session.get(), kestrom::kTcpMaxFrameBytes};
    std::vector<uint32_t> feedAndFetch(const Bytes& stream)
    {
        cutter.feed(stream.data(), stream.size());
        std::vector<uint32_t> sequences;
        for (const auto& f : sim::drainFrames(session.get()))
            sequences.push_back(sim::jpegSequence(f.data.data()));
        return sequences;
    }
};

TEST_F(Cutter, FindsFramesByTheMarkerRules)
{
    const Bytes a = sim::tcpFrame(sim::fakeJpeg(500, 1));
    const Bytes b = sim::tcpFrame(sim::fakeJpeg(600, 2));
    const Bytes partial(a.begin(), a.begin() + 200);
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"junk before the first start", text("xxBoundarBoundaryQ") + a, {1}},
        {"a second start discards the partial frame", partial + b, {2}},
        {"a doubled first letter hides the start", text("B") + a, {}},
        {"other bytes between Boundary and S", text("Boundary??") + Bytes(a.begin() + 8, a.end()), {1}},
        {"an end without a start", text("BoundaryE") + a, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(feedAndFetch(c.stream), c.expected) << c.name;
}

TEST_F(Cutter, ChunkingAndReadingInPlaceDoNotMatter)
{
    Bytes stream = text("noise B Bo Boundar ");
    for (uint32_t i = 1; i <= 40; ++i)
        stream = stream + sim::tcpFrame(sim::fakeJpeg(12000 + i * 1500, i)) + text(i % 3 ? "BBoundaryx" : "");
    std::mt19937 random(7);
    std::vector<uint32_t> got;
    size_t at = 0;
    while (at < stream.size()) {
        // Chunks from one byte to a whole read, read in place whenever the cutter
        // offers. (No read holds more than three frames, so none is discarded.)
        const size_t want = random() % 4 == 0 ? 1 + random() % 40 : 1 + random() % kestrom::TcpFrameCutter::kInPlaceMax;
        const size_t n = std::min(stream.size() - at, want);
        if (uint8_t* window = cutter.inPlaceWindow(want)) {
            memcpy(window, stream.data() + at, n);
            cutter.feedInPlace(n);
        } else {
            cutter.feed(stream.data() + at, n);
        }
        at += n;
        // Fetch as we go so the discard rule keeps out of the way.
        for (const auto& f : sim::drainFrames(session.get())) {
            got.push_back(sim::jpegSequence(f.data.data()));
            EXPECT_EQ(f.data, sim::fakeJpeg(12000 + got.back() * 1500, got.back()));
        }
    }
    ASSERT_EQ(got.size(), 40u) << testing::PrintToString(got);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(got[i], i + 1);
}

TEST_F(Cutter, VideoFramesAreRestoredTrimmedAndDescribed)
{
    Bytes jpeg = sim::fakeJpeg(1000, 5);
    sim::TcpFrameSpec spec;
    spec.codec = 4;
    spec.width = 640;
    spec.height = 480;
    spec.imu = 0x80000000u | 1000;
    cutter.feed(nullptr, 0);
    const Bytes withTrailer = jpeg + Bytes{1, 2, 3, 4, 5};
    const Bytes noEnd(jpeg.begin(), jpeg.end() - 2);  // no FF D9 in its last 16 bytes
    const Bytes stream = sim::tcpFrame(withTrailer, spec) + sim::tcpFrame(noEnd, spec);
    cutter.feed(stream.data(), stream.size());
    const auto frames = sim::drainFrames(session.get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].data, jpeg);  // the inverted byte restored, 5 bytes cut
    EXPECT_EQ(frames[0].type, 4);
    EXPECT_EQ(frames[0].stamp, 0u);
    EXPECT_EQ(frames[1].data, noEnd);
    int type, width, height;
    KQ_GetVideoParams(session.get(), &type, &width, &height);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(session->imuWord.load(), spec.imu);
}

TEST_F(Cutter, MalformedFramesAreDroppedAndTheStreamGoesOn)
{
    const Bytes jpeg = sim::fakeJpeg(300, 1);
    auto withLength = [&](int64_t field) {
        sim::TcpFrameSpec spec;
        spec.lengthField = field;
        return sim::tcpFrame(jpeg, spec);
    };
    sim::TcpFrameSpec badKind;
    badKind.kind = 2;
    const Bytes tooShort = text("BoundaryS") + Bytes(20, 0) + text("BoundaryE");
    const Bytes bad[] = {
        withLength(299), withLength(301), withLength(0), withLength(0xffffffff), sim::tcpFrame(jpeg, badKind),
        tooShort};
    for (const Bytes& frame : bad) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(feedAndFetch(frame).empty());
        EXPECT_NE(testing::internal::GetCapturedStdout().find("stream type is not video"), std::string::npos);
    }
    EXPECT_EQ(feedAndFetch(sim::tcpFrame(sim::fakeJpeg(300, 2))), std::vector<uint32_t>{2});
}

TEST_F(Cutter, OversizedFrameIsDroppedAndTheNextOneArrives)
{
    Bytes huge = sim::tcpFrame(sim::fakeJpeg(kestrom::kTcpMaxFrameBytes, 1));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(feedAndFetch(huge).empty());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("dropped"), std::string::npos);
    EXPECT_EQ(feedAndFetch(sim::tcpFrame(sim::fakeJpeg(100, 2))), std::vector<uint32_t>{2});
    // The largest frame that fits is delivered.
    const size_t largest = kestrom::kTcpMaxFrameBytes - 41;
    const auto frames = feedAndFetch(sim::tcpFrame(sim::fakeJpeg(largest, 3)));
    EXPECT_EQ(frames, std::vector<uint32_t>{3});
}

TEST_F(Cutter, OtherStreamKindBypassesDiscardRuleAndRate)
{
    for (uint32_t i = 1; i <= 3; ++i) {
        const Bytes f = sim::tcpFrame(sim::fakeJpeg(100, i));
        cutter.feed(f.data(), f.size());
    }
    session->measuredFps = -1;
    sim::TcpFrameSpec other;
    other.kind = 1;
    const Bytes f = sim::tcpFrame(sim::fakeJpeg(100, 9), other);
    cutter.feed(f.data(), f.size());
    std::vector<uint32_t> got;
    for (const auto& frame : sim::drainFrames(session.get()))
        got.push_back(sim::jpegSequence(frame.data.data()));
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 2, 3, 9}));
    EXPECT_EQ(session->measuredFps.load(), -1);  // not counted
}

// Live receiver against the simulated camera.
struct Live : testing::Test {
    sim::SimCamera camera{sim::videoCameraOptions()};
    sim::SimVideo video{camera};
    sim::SessionPtr session{previewSessionCreate(camera.ip())};

    void start(int silenceMs = 3000)
    {
        session->timings.tcpSilenceMs = silenceMs;
        session->timings.tcpRetryMs = 100;
        ASSERT_TRUE(previewSessionStart(session.get()));
        ASSERT_TRUE(video.waitForTcpClient(1, 5000));
        // Once this frame is through, the receiver is reading: no burst from
        // before its first read can trigger the discard rule.
        ASSERT_TRUE(video.sendTcp(sim::tcpFrame(sim::fakeJpeg(100, 0))));
        ASSERT_EQ(receive(1), std::vector<uint32_t>{0});
    }
    void send(uint32_t first, uint32_t last)
    {
        for (uint32_t i = first; i <= last; ++i)
            ASSERT_TRUE(video.sendTcp(sim::tcpFrame(sim::fakeJpeg(20000 + i, i))));
    }
    std::vector<uint32_t> receive(size_t count)
    {
        std::vector<uint32_t> got;
        for (const auto& f : sim::fetchFrames(session.get(), count, 5000))
            got.push_back(sim::jpegSequence(f.data.data()));
        return got;
    }
};

TEST_F(Live, FramesArriveInOrderAndWhole)
{
    start();
    // Sent one by one as fetched, so the discard rule never steps in.
    for (uint32_t i = 1; i <= 20; ++i) {
        const Bytes jpeg = sim::fakeJpeg(1000 + 37000 * i, i);
        ASSERT_TRUE(video.sendTcp(sim::tcpFrame(jpeg)));
        const auto got = sim::fetchFrames(session.get(), 1, 5000);
        ASSERT_EQ(got.size(), 1u) << i;
        EXPECT_EQ(got[0].data, jpeg);
    }
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));
}

TEST_F(Live, RecoversFromGarbageAndTruncatedFrames)
{
    start();
    std::mt19937 random(3);
    Bytes garbage(100000);
    for (auto& b : garbage)
        b = static_cast<uint8_t>(random());
    const Bytes good = sim::tcpFrame(sim::fakeJpeg(5000, 1));
    ASSERT_TRUE(video.sendTcp(garbage + Bytes(good.begin(), good.begin() + 3000)));  // cut short
    send(2, 3);
    EXPECT_EQ(receive(2), (std::vector<uint32_t>{2, 3}));
}

TEST_F(Live, ReconnectsWhenTheCameraDropsTheConnection)
{
    start();
    const Bytes frame = sim::tcpFrame(sim::fakeJpeg(5000, 1));
    ASSERT_TRUE(video.sendTcp(Bytes(frame.begin(), frame.begin() + 2000)));  // a frame broken off
    video.dropTcpClient();
    ASSERT_TRUE(video.waitForTcpClient(2, 5000));
    // The new connection starts afresh: the broken frame's rest is not joined on.
    ASSERT_TRUE(video.sendTcp(Bytes(frame.begin() + 2000, frame.end())));
    send(2, 2);
    EXPECT_EQ(receive(1), std::vector<uint32_t>{2});
}

TEST_F(Live, SilenceDropsAndRenewsTheConnection)
{
    start(300);
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));
    // A receive time-out is not mistaken for "would block": silence disconnects.
    EXPECT_TRUE(sim::waitConnected(session.get(), false, 5000));
    ASSERT_TRUE(video.waitForTcpClient(2, 5000));
    send(2, 2);
    EXPECT_EQ(receive(1), std::vector<uint32_t>{2});
}

TEST_F(Live, KeepsTryingWhileNoCameraListens)
{
    // A camera without a video listener: connections are refused, and the
    // thread keeps trying until stopped.
    sim::SimCamera bare;
    sim::SessionPtr lonely(previewSessionCreate(bare.ip()));
    lonely->timings.tcpRetryMs = 20;
    ASSERT_TRUE(previewSessionStart(lonely.get()));
    EXPECT_FALSE(sim::waitConnected(lonely.get(), true, 300));
    lonely.reset();
}

}  // namespace
