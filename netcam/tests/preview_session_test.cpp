// Preview session exports: handles, parameters, the tilt angle, the exported
// names, and starting and stopping against a simulated camera.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "kestrom.h"
#include "preview_probe.h"
#include "preview_session.h"
#include "sim_video.h"

namespace {

std::string besideThisProgram(const std::string& name)
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

TEST(PreviewExports, AreExportedUnderPlainNames)
{
    void* library = dlopen(besideThisProgram("libKestrom.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name :
         {"KQ_StartPreview", "KQ_StopPreview", "KQ_GetVideoFrame", "KQ_GetVideoFrame2", "KQ_GetVideoFrameWithDegree",
          "KQ_GetVideoParams", "KQ_IsDeviceConnected", "KQ_GetLibVersion"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "previewSessionCreate"), nullptr);
    dlclose(library);
}

TEST(PreviewExports, NullAndFreshHandles)
{
    unsigned char buffer[16];
    uint64_t stamp = 77;
    int type = 5, width = 6, height = 7;
    float angle = 8;
    EXPECT_EQ(KQ_GetVideoFrame(nullptr, buffer, &stamp), 0);
    EXPECT_EQ(KQ_GetVideoFrameWithDegree(nullptr, buffer, &angle), 0);
    EXPECT_EQ(KQ_GetVideoParams(nullptr, &type, &width, &height), 0);
    EXPECT_FALSE(KQ_IsDeviceConnected(nullptr));
    KQ_StopPreview(nullptr);
    EXPECT_STREQ(KQ_GetLibVersion(), "3.2.0");
    for (const char* bad : {"", "camera.local", "1.2.3", "127.0.0.1 ", "0000000000127.000000000.0000000.1"})
        EXPECT_EQ(KQ_StartPreview(bad), nullptr) << bad;
    EXPECT_EQ(KQ_StartPreview(nullptr), nullptr);

    sim::SessionPtr session(previewSessionCreate("127.0.0.1"));
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(KQ_GetVideoParams(session.get(), &type, &width, &height), 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // An empty queue leaves every output untouched.
    EXPECT_EQ(KQ_GetVideoFrame2(session.get(), buffer, &stamp, &type), 0);
    EXPECT_EQ(KQ_GetVideoFrameWithDegree(session.get(), buffer, &angle), 0);
    EXPECT_EQ(stamp, 77u);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(angle, 8.0f);
}

uint32_t accel(uint32_t x, uint32_t y, uint32_t z)
{
    return x << 20 | y << 10 | z;
}

TEST(TiltAngle, FromInertialWords)
{
    const float pi = 3.1415926f;
    struct Case {
        uint32_t word;
        float expected;
    } cases[] = {
        {0, -1.0f},
        {0x10001, -1.0f},
        {0x80000000u | 90000, pi / 2},                                  // the device's own angle
        {accel(0, 600, 300), 6.2831852f - std::atan(424.0f / 300.0f)},  // y folded and past 512
        {accel(0, 100, 700), pi - std::atan(100.0f / 324.0f)},          // z past 512
        {accel(0, 10, 20), 0.0f},                                       // too weak to tell
    };
    for (const Case& c : cases) {
        kestrom::TiltState state;
        EXPECT_NEAR(kestrom::tiltFromInertialWord(c.word, state), c.expected, 1e-5) << std::hex << c.word;
    }
}

TEST(TiltAngle, SmallChangesAreHeldBack)
{
    kestrom::TiltState state;
    const float first = kestrom::updateTiltAngle(state, 0, 300, 300);  // 45 degrees
    EXPECT_NEAR(first, 0.7853981f, 1e-5);
    // 0.03 rad of change stays under the 0.04 band while x is small ...
    EXPECT_EQ(kestrom::updateTiltAngle(state, 0, 309, 300), first);
    // ... but passes the 0.009 band when x is large.
    EXPECT_NE(kestrom::updateTiltAngle(state, 100, 309, 300), first);
    // Weak y and z give 0 without forgetting the held angle.
    EXPECT_EQ(kestrom::updateTiltAngle(state, 0, 10, 20), 0.0f);
    EXPECT_NE(state.lastAngle, 0.0f);
}

TEST(PreviewExports, FrameWithDegreeUsesTheInertialWordOfItsTime)
{
    sim::SessionPtr session(previewSessionCreate("127.0.0.1"));
    FrameItem* item = frameItemCreate(3);
    item->type = 1;
    item->length = 3;
    session->enqueueFrame(item);
    session->imuWord = 0x80000000u | 45000;
    unsigned char buffer[8];
    float angle = 0;
    ASSERT_EQ(KQ_GetVideoFrameWithDegree(session.get(), buffer, &angle), 3);
    EXPECT_NEAR(angle, 3.1415926f / 4, 1e-5);
}

TEST(PreviewSession, StartsBothStreamsAndStopsCleanlyWhileDataFlows)
{
    sim::SimCamera camera(sim::videoCameraOptions());
    sim::SimVideo video(camera);
    sim::SessionPtr session(KQ_StartPreview(camera.ip()));
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(video.waitForTcpClient(1, 5000));
    ASSERT_TRUE(video.waitForKeepAlives(1, 5000));
    EXPECT_EQ(video.keepAliveCommands().front(), 1);

    sim::SimVideo::Stream stream;
    stream.transport = sim::SimVideo::Transport::Tcp;
    stream.payloads = {sim::fakeJpeg(200000, 1), sim::fakeJpeg(150000, 2)};
    video.startStream(stream);
    EXPECT_FALSE(sim::fetchFrames(session.get(), 3, 5000).empty());
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));
    session.reset();  // stops while the stream still flows; the sanitizer build checks nothing leaks
    video.stopStream();
    // The UDP thread says goodbye with the stop command.
    EXPECT_TRUE(video.waitForLastKeepAlive(2, 5000));
}

// Regression: both receivers once shared one flag, so a silent UDP stream
// cleared it while TCP video was arriving.
TEST(PreviewSession, EachStreamKeepsItsOwnConnectedFlag)
{
    sim::SimCamera camera(sim::videoCameraOptions());
    sim::SimVideo video(camera);
    sim::SessionPtr session(previewSessionCreate(camera.ip()));
    session->timings.udpReceiveMs = 20;
    session->timings.udpSilentReads = 5;
    session->timings.tcpSilenceMs = 60000;
    ASSERT_TRUE(previewSessionStart(session.get()));
    ASSERT_TRUE(video.waitForKeepAlives(1, 5000));
    ASSERT_TRUE(video.waitForTcpClient(1, 5000));
    ASSERT_TRUE(video.sendUdp(sim::Bytes{0x66}));  // any datagram counts as data
    ASSERT_TRUE(sim::waitConnected(session.get(), true, 5000));
    ASSERT_TRUE(video.sendTcp(sim::tcpFrame(sim::fakeJpeg(100, 1))));
    ASSERT_EQ(sim::fetchFrames(session.get(), 1, 5000).size(), 1u);
    for (int i = 0; i < 500 && session->udpConnected; ++i)
        usleep(10000);
    EXPECT_FALSE(session->udpConnected.load());
    EXPECT_TRUE(KQ_IsDeviceConnected(session.get()));  // TCP still delivers
}

}  // namespace
