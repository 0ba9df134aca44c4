// The UDP video receiver: reassembly of marked and wrapped fragments, the
// fragment size learning, bad and disordered fragments, and the keep-alive
// and connection life against a simulated camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kestrom.h"
#include "preview_probe.h"
#include "preview_session.h"
#include "sim_video.h"
#include "udp_frame_assembler.h"

namespace {

using sim::Bytes;

struct Assembler : testing::Test {
    sim::SessionPtr session{previewSessionCreate("127.0.0.1")};
    kestrom::UdpFrameAssembler assembler{session.get()};

    void feed(const std::vector<Bytes>& datagrams)
    {
        for (const Bytes& d : datagrams)
            assembler.handleDatagram(d.data(), static_cast<int>(d.size()));
    }
    std::vector<sim::Fetched> frames() { return sim::drainFrames(session.get()); }
    static sim::FragmentSpec spec(uint32_t id, int fragmentBytes = 1390)
    {
        sim::FragmentSpec s;
        s.id = id;
        s.stamp = static_cast<int32_t>(id * 10);
        s.fragmentBytes = fragmentBytes;
        return s;
    }
};

TEST_F(Assembler, MarkedFrameCompletesInAnyOrderOnceAFullFragmentOpensIt)
{
    const Bytes jpeg = sim::fakeJpeg(3000, 1);  // fragments of 1390, 1390 and 220
    auto f = sim::markedFragments(jpeg, spec(1));
    ASSERT_EQ(f.size(), 3u);
    for (const auto& order : std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 0}, {0, 2, 1}}) {
        for (int i : order)
            feed({f[static_cast<size_t>(i)]});
        const auto got = frames();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].data, jpeg);
        EXPECT_EQ(got[0].stamp, 10u);
    }
    // Opened by its short last fragment, the frame still comes out right.
    feed({f[2], f[0], f[1]});
    const auto got = frames();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, jpeg);
}

TEST_F(Assembler, SmallAndSingleFragmentFrames)
{
    feed(sim::markedFragments(sim::fakeJpeg(1500, 1), spec(1)));  // 1500 bytes or less: ignored
    EXPECT_TRUE(frames().empty());
    const Bytes marked = sim::fakeJpeg(2000, 2);
    feed(sim::markedFragments(marked, spec(2, 3000)));  // one fragment carries it all
    const Bytes wrapped = sim::fakeJpeg(700, 3);
    feed(sim::wrappedFragments(wrapped, spec(3)));
    const auto got = frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, marked);
    EXPECT_EQ(got[1].data, wrapped);
}

TEST_F(Assembler, WrappedFrameIsRestoredUnlessTheSwitchSaysNot)
{
    const Bytes jpeg = sim::fakeJpeg(5000, 1);
    auto s = spec(1);
    s.type = 3;
    s.stamp = -5;
    s.imu = 0x12345;
    s.width = 800;
    s.height = 600;
    feed(sim::wrappedFragments(jpeg, s));
    s.id = 2;
    s.restoreSwitch = 1;  // sent unscrambled
    feed(sim::wrappedFragments(jpeg, s));
    const auto got = frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, jpeg);
    EXPECT_EQ(got[1].data, jpeg);
    EXPECT_EQ(got[0].type, 3);
    EXPECT_EQ(got[0].stamp, static_cast<uint64_t>(int64_t{-5}));  // widened with its sign
    EXPECT_EQ(session->imuWord.load(), 0x12345u);
    int type, width, height;
    KQ_GetVideoParams(session.get(), &type, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(Assembler, DuplicatesWarnAndCountOnce)
{
    const Bytes jpeg = sim::fakeJpeg(4000, 1);
    uint32_t id = 7;
    for (auto make : {&sim::markedFragments, &sim::wrappedFragments}) {
        auto f = make(jpeg, spec(id++));
        testing::internal::CaptureStdout();
        feed({f[0], f[0], f[1], f[1]});
        EXPECT_NE(testing::internal::GetCapturedStdout().find("warn repeat data"), std::string::npos);
        EXPECT_TRUE(frames().empty());  // the repeats did not stand in for the missing fragment
        feed({f[2], f[2]});
        const auto got = frames();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].data, jpeg);
    }
    // A late copy of a delivered single-fragment frame is not a second frame.
    auto single = sim::wrappedFragments(sim::fakeJpeg(500, 2), spec(9));
    feed({single[0], single[0]});
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(Assembler, LearnsTheFragmentSizeFromFiveWrappedDatagramsInARow)
{
    auto datagramOf = [&](int dataBytes, uint32_t id) {
        return sim::wrappedFragments(sim::fakeJpeg(static_cast<size_t>(dataBytes) * 3, id), spec(id, dataBytes))[0];
    };
    testing::internal::CaptureStdout();
    for (uint32_t i = 1; i <= 4; ++i)
        feed({datagramOf(2900, i)});
    feed({datagramOf(1390, 5)});  // a match resets the count
    for (uint32_t i = 6; i <= 9; ++i)
        feed({datagramOf(2900, i)});
    EXPECT_EQ(assembler.bytesPerPacket(), 1390u);
    feed({datagramOf(2900, 10)});
    EXPECT_EQ(assembler.bytesPerPacket(), 2900u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("udp set byte per packet size 2900"), std::string::npos);
    EXPECT_EQ(out.find("byte per packet", out.find("2900") + 4), std::string::npos);  // said once
    // Frames of the new size now assemble.
    const Bytes jpeg = sim::fakeJpeg(7000, 11);
    feed(sim::wrappedFragments(jpeg, spec(11, 2900)));
    const auto got = frames();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, jpeg);
}

TEST_F(Assembler, ThirdFrameIdentifierReplacesTheSmallerOne)
{
    const Bytes a = sim::fakeJpeg(3000, 1), b = sim::fakeJpeg(3000, 2), c = sim::fakeJpeg(3000, 3);
    auto fa = sim::wrappedFragments(a, spec(10)), fb = sim::wrappedFragments(b, spec(20)),
         fc = sim::wrappedFragments(c, spec(30));
    feed({fa[0], fb[0], fc[0]});  // 30 takes the slot of 10
    feed({fa[1], fa[2]});         // 10 starts over in 20's slot (now the smaller), incomplete
    feed({fc[1], fc[2]});
    const auto got = frames();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, c);
    // A fragment older than both frames in progress does not evict either.
    feed({fa[0], fb[0]});
    auto fd = sim::wrappedFragments(sim::fakeJpeg(3000, 4), spec(5));
    feed({fd[0], fa[1], fa[2], fb[1], fb[2]});
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(Assembler, OutOfRangeFieldsAndTruncationAreIgnoredWithoutHarm)
{
    const Bytes jpeg = sim::fakeJpeg(4000, 1);
    auto m = sim::markedFragments(jpeg, spec(1));
    auto w = sim::wrappedFragments(jpeg, spec(2));
    auto edit = [](Bytes d, size_t at, uint32_t v, int width) {
        if (width == 2)
            sim::putLe16(d, at, static_cast<uint16_t>(v));
        else
            sim::putLe32(d, at, v);
        return d;
    };
    const std::vector<Bytes> bad = {
        edit(m[1], sim::marked::kIndex, 1024, 2),     // beyond the flags
        edit(m[1], sim::marked::kIndex, 700, 2),      // beyond the frame
        edit(m[1], sim::marked::kLength, 1391, 2),    // longer than the datagram
        edit(m[0], sim::marked::kTotal, 2000000, 4),  // larger than a slot
        edit(m[1], sim::marked::kLength, 0, 2),
        Bytes(m[1].begin(), m[1].begin() + 100),  // truncated
        Bytes(m[0].begin(), m[0].begin() + 10),   // shorter than a header
        edit(w[1], sim::wrapped::kIndex, 0, 2),
        edit(w[1], sim::wrapped::kIndex, 4, 2),  // beyond the count
        edit(w[1], sim::wrapped::kCount, 0, 2),
        edit(w[1], sim::wrapped::kCount, 1025, 2),
        edit(w[1], sim::wrapped::kTotal, 1047537, 4),  // larger than a wrapped slot
        edit(w[1], sim::wrapped::kTotal, 0, 4),
        edit(w[1], sim::wrapped::kTotal, 9000, 4),   // another total than its frame's
        edit(w[1], sim::wrapped::kLength, 1000, 2),  // not the frame's fragment size
        edit(w[1], sim::wrapped::kCommand, 4, 2),    // not a video fragment
        Bytes(w[1].begin(), w[1].end() - 1),         // truncated
        Bytes(w[1].begin(), w[1].begin() + 40),
    };
    feed({m[0], w[0]});
    for (size_t i = 0; i < bad.size(); ++i) {
        feed({bad[i]});
        EXPECT_TRUE(frames().empty()) << i;
    }
    // (A completed marked frame empties both slots, so the wrapped one goes first.)
    feed({w[1], w[2], m[1], m[2]});
    const auto got = frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, jpeg);
    EXPECT_EQ(got[1].data, jpeg);
}

TEST_F(Assembler, ReorderedFragmentsOfTwoFramesBothComplete)
{
    const Bytes a = sim::fakeJpeg(20000, 1), b = sim::fakeJpeg(15000, 2);
    auto fa = sim::wrappedFragments(a, spec(1)), fb = sim::wrappedFragments(b, spec(2));
    std::vector<Bytes> all = fa;
    all.insert(all.end(), fb.begin(), fb.end());
    std::shuffle(all.begin(), all.end(), std::mt19937(11));
    feed(all);
    auto got = frames();
    ASSERT_EQ(got.size(), 2u);
    std::sort(got.begin(), got.end(), [](auto& x, auto& y) { return x.stamp < y.stamp; });
    EXPECT_EQ(got[0].data, a);
    EXPECT_EQ(got[1].data, b);
}

// Live receiver against the simulated camera.
struct Live : testing::Test {
    sim::SimCamera camera{sim::videoCameraOptions()};
    sim::SimVideo video{camera};
    sim::SessionPtr session{previewSessionCreate(camera.ip())};
    void start()
    {
        ASSERT_TRUE(previewSessionStart(session.get()));
        ASSERT_TRUE(video.waitForKeepAlives(1, 5000));
    }
};

TEST_F(Live, BothFormatsStreamInOrderAndKeepAlivesFlow)
{
    start();
    for (auto transport : {sim::SimVideo::Transport::UdpMarked, sim::SimVideo::Transport::UdpWrapped}) {
        sim::SimVideo::Stream stream;
        stream.transport = transport;
        for (uint32_t i = 0; i < 4; ++i)
            stream.payloads.push_back(sim::fakeJpeg(30000 + 1000 * i, i));
        stream.fps = 25;
        stream.frames = 25;
        stream.type = 3;  // kept however late the test thread gets to fetch
        video.startStream(stream);
        const auto got = sim::fetchFrames(session.get(), 25, 10000);
        ASSERT_EQ(got.size(), 25u);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].stamp, i + 1);
            EXPECT_EQ(got[i].type, 3);
            EXPECT_EQ(got[i].data, stream.payloads[i % 4]);
        }
        video.waitStream();
    }
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));
    const auto commands = video.keepAliveCommands();
    EXPECT_GE(commands.size(), 2u);
    EXPECT_TRUE(std::all_of(commands.begin(), commands.end(), [](uint16_t c) { return c == 1; }));
}

// A wrapped frame that announces fewer fragments than its length needs never
// completes; it must not come out with the previous frame's bytes as its tail.
TEST_F(Live, WrappedFrameShortOfItsLengthIsNotHandedOn)
{
    start();
    const Bytes first = sim::fakeJpeg(60000, 1), last = sim::fakeJpeg(60000, 3);
    auto spec = Assembler::spec(1);
    spec.type = 3;
    std::vector<Bytes> datagrams = sim::wrappedFragments(first, spec);
    spec.id = 2;
    Bytes shortFrame = sim::wrappedFragments(sim::fakeJpeg(60000, 2), spec)[0];  // 1390 of 60,000 bytes
    sim::putLe16(shortFrame, sim::wrapped::kCount, 1);
    datagrams.push_back(shortFrame);
    spec.id = 3;
    for (const Bytes& d : sim::wrappedFragments(last, spec))
        datagrams.push_back(d);
    video.sendUdp(datagrams);

    const auto got = sim::fetchFrames(session.get(), 2, 10000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, first);
    EXPECT_EQ(got[1].data, last);
}

TEST_F(Live, SilenceClearsConnectedAndOversizedDatagramsAreSkipped)
{
    session->timings.udpReceiveMs = 20;
    session->timings.udpSilentReads = 10;
    start();
    video.sendUdp(Bytes(4000, 0x66));  // too large for a video datagram
    const Bytes jpeg = sim::fakeJpeg(3000, 1);
    video.sendUdp(sim::markedFragments(jpeg, Assembler::spec(1)));
    const auto got = sim::fetchFrames(session.get(), 1, 5000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, jpeg);
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));
    EXPECT_TRUE(sim::waitConnected(session.get(), false, 5000));
}

TEST_F(Live, StopsWhileFragmentsPourIn)
{
    start();
    sim::SimVideo::Stream stream;
    stream.transport = sim::SimVideo::Transport::UdpWrapped;
    stream.payloads = {sim::fakeJpeg(300000, 1)};
    video.startStream(stream);  // as fast as it goes
    EXPECT_FALSE(sim::fetchFrames(session.get(), 1, 5000).empty());
    session.reset();
    video.stopStream();
    // The stop command is the last word, though it may still be on its way.
    EXPECT_TRUE(video.waitForLastKeepAlive(2, 5000));
}

}  // namespace
