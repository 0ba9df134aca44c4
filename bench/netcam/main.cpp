// Live video receive rate: 1920x1080 JPEG frames (about 300 KB) streamed by
// the simulated camera over loopback, fetched through the frame exports as a
// caller does, against the raw loopback throughput of the same bytes read by
// a plain socket in the same run. Prints figures and ratios; asserts nothing.
//   TCP: flat out; goal: library at least 0.8 of raw.
//   UDP: 30 fps for a while; goal: no frame lost. Also flat out, for reference.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kestrom.h"
#include "preview_probe.h"
#include "preview_session.h"
#include "sim_video.h"

namespace {

using Clock = std::chrono::steady_clock;
using sim::Bytes;

constexpr double kSeconds = 3.0;
constexpr int kFrames = 4;
constexpr int kRounds = 3;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A photo-like test card: smooth gradients with texture and grain, so the
// JPEG lands near the size of a real camera frame.
Bytes makeJpeg(int seed, int quality)
{
    const int w = 1920, h = 1080;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    std::mt19937 random(static_cast<unsigned>(seed));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const double t = std::sin(x * 0.013 + seed) * std::cos(y * 0.021) * 60;
            const int grain = static_cast<int>(random() % 24);
            p[0] = static_cast<uint8_t>(std::clamp(128 + t + grain + ((x / 40 + y / 40) % 2) * 30, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(100 + t * 0.5 + grain + x * 60.0 / w, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(90 - t + grain + y * 80.0 / h, 0.0, 255.0));
        }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, quality, TJFLAG_FASTDCT);
    Bytes jpeg(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

std::vector<Bytes> makeFrames()
{
    int quality = 80;
    for (int q : {95, 90, 85, 80, 75, 70}) {
        quality = q;
        if (makeJpeg(0, q).size() <= 320000)
            break;
    }
    std::vector<Bytes> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(makeJpeg(i, quality));
    return frames;
}

// Frames fetched through KQ_GetVideoFrame2 for a fixed time.
struct Fetched {
    int frames = 0;
    double bytes = 0;
    uint64_t lastStamp = 0;
    int gaps = 0;  // missing stamps (UDP)
};

Fetched fetchFor(PreviewSession* session, double seconds, bool checkStamps)
{
    std::vector<uint8_t> buffer(KQ_MAX_FRAME_BYTES);
    Fetched f;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        uint64_t stamp = 0;
        int type = 0;
        const int n = KQ_GetVideoFrame2(session, buffer.data(), &stamp, &type);
        if (n <= 0) {
            // A caller that keeps up: polls again after a few microseconds, without
            // giving up its core and without hammering the queue's lock.
            for (int i = 0; i < 2000; ++i)
                __builtin_ia32_pause();
            continue;
        }
        if (checkStamps && f.frames > 0 && stamp != f.lastStamp + 1)
            f.gaps += static_cast<int>(stamp - f.lastStamp - 1);
        f.lastStamp = stamp;
        ++f.frames;
        f.bytes += n;
    }
    return f;
}

// Raw loopback: a plain socket takes the simulated camera's stream, sent by
// the same sender as in the library's run, and only counts the bytes.
double rawTcpBytesPerSecond(const std::vector<Bytes>& jpegs, double seconds)
{
    sim::SimCamera camera(sim::videoCameraOptions());
    sim::SimVideo video(camera);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    int rcvbuf = 512 * 1024;  // as the receiver has
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in at = sim::socketAddress(camera.address(), sim::kVideoTcpPort);
    connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at);
    video.waitForTcpClient(1, 5000);
    sim::SimVideo::Stream stream;
    stream.payloads = jpegs;
    video.startStream(stream);
    std::vector<uint8_t> buffer(32 * 1024);
    double bytes = 0;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        ssize_t n = recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        bytes += static_cast<double>(n);
    }
    const double elapsed = secondsSince(start);
    shutdown(client, SHUT_RDWR);
    video.stopStream();
    close(client);
    return bytes / elapsed;
}

// Whole frames' worth of fragments a plain socket takes in per second.
double rawUdpFramesPerSecond(const std::vector<Bytes>& jpegs, double seconds)
{
    sim::SimCamera camera(sim::videoCameraOptions());
    sim::SimVideo video(camera);
    int client = socket(AF_INET, SOCK_DGRAM, 0);
    int rcvbuf = 1 << 20;  // as the receiver has
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    timeval tv{0, 100000};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const Bytes keepAlive = sim::binaryReply(1, 0, 0, {});
    sockaddr_in at = sim::socketAddress(camera.address(), sim::kVideoUdpPort);
    sendto(client, keepAlive.data(), keepAlive.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
    video.waitForKeepAlives(1, 5000);
    sim::SimVideo::Stream stream;
    stream.transport = sim::SimVideo::Transport::UdpMarked;
    stream.payloads = jpegs;
    video.startStream(stream);
    std::vector<uint8_t> buffer(3151);
    double dataBytes = 0;
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        const ssize_t n = recv(client, buffer.data(), buffer.size(), 0);
        if (n > 24)
            dataBytes += static_cast<double>(n - 24);
    }
    const double elapsed = secondsSince(start);
    video.stopStream();
    close(client);
    double average = 0;
    for (const Bytes& j : jpegs)
        average += static_cast<double>(j.size()) / jpegs.size();
    return dataBytes / average / elapsed;
}

PreviewSession* startSession(sim::SimCamera& camera, sim::SimVideo& video, bool tcp)
{
    PreviewSession* session = KQ_StartPreview(camera.ip());
    if (tcp) {
        video.waitForTcpClient(1, 5000);
        video.sendTcp(sim::tcpFrame(sim::fakeJpeg(100, 0)));
    } else {
        video.waitForKeepAlives(1, 5000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sim::drainFrames(session);
    return session;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool tcpOnly = argc > 1 && std::string(argv[1]) == "tcp";  // for profiling
    // The library's diagnostic lines would drown the figures.
    FILE* figures = fdopen(dup(fileno(stdout)), "w");
    if (freopen("/dev/null", "w", stdout) == nullptr)
        return 1;

    const std::vector<Bytes> jpegs = makeFrames();
    double average = 0;
    for (const Bytes& j : jpegs)
        average += static_cast<double>(j.size()) / jpegs.size();
    const double wireAverage = average + 50;
    fprintf(figures, "frames: %d distinct 1920x1080 JPEGs, %.0f bytes on average; %.1f s per run\n", kFrames, average,
            kSeconds);

    // TCP, in alternating rounds so a busy machine hurts both sides alike.
    std::vector<double> ratios;
    for (int round = 1; round <= kRounds; ++round) {
        const double rawTcp = rawTcpBytesPerSecond(jpegs, kSeconds) / wireAverage;
        sim::SimCamera camera(sim::videoCameraOptions());
        sim::SimVideo video(camera);
        PreviewSession* session = startSession(camera, video, true);
        sim::SimVideo::Stream stream;
        stream.transport = sim::SimVideo::Transport::Tcp;
        stream.payloads = jpegs;
        video.startStream(stream);
        const Fetched f = fetchFor(session, kSeconds, false);
        const int completed = session->measuredFps;  // the receiver's own count, before the discard rule
        video.stopStream();
        KQ_StopPreview(session);
        const double libTcp = f.frames / kSeconds;
        ratios.push_back(libTcp / rawTcp);
        fprintf(figures,
                "TCP  round %d: raw loopback %7.1f frames/s | fetched through KQ_ %7.1f frames/s | ratio %.2f"
                " (receiver completed %d frames/s, ratio %.2f)\n",
                round, rawTcp, libTcp, libTcp / rawTcp, completed, completed / rawTcp);
        fflush(figures);
    }
    std::sort(ratios.begin(), ratios.end());
    fprintf(figures, "TCP  median ratio %.2f (goal >= 0.80)\n", ratios[ratios.size() / 2]);

    if (tcpOnly)
        return 0;
    // UDP at the camera's 30 fps: every frame must arrive.
    for (auto transport : {sim::SimVideo::Transport::UdpMarked, sim::SimVideo::Transport::UdpWrapped}) {
        const bool marked = transport == sim::SimVideo::Transport::UdpMarked;
        sim::SimCamera camera(sim::videoCameraOptions());
        sim::SimVideo video(camera);
        PreviewSession* session = startSession(camera, video, false);
        sim::SimVideo::Stream stream;
        stream.transport = transport;
        stream.payloads = jpegs;
        stream.fps = 30;
        stream.frames = static_cast<int>(30 * kSeconds * 2);
        video.startStream(stream);
        const Fetched f = fetchFor(session, kSeconds * 2 + 0.5, true);
        video.waitStream();
        KQ_StopPreview(session);
        fprintf(figures, "UDP  %s at 30 fps: %d frames sent, %d fetched, %d lost (goal 0)\n",
                marked ? "marked " : "wrapped", video.framesSent(), f.frames, video.framesSent() - f.frames);
    }

    // UDP flat out, for reference: frames complete per second against whole
    // frames' worth of datagrams a plain socket takes in.
    const double rawUdp = rawUdpFramesPerSecond(jpegs, kSeconds);
    double libUdp;
    {
        sim::SimCamera camera(sim::videoCameraOptions());
        sim::SimVideo video(camera);
        PreviewSession* session = startSession(camera, video, false);
        sim::SimVideo::Stream stream;
        stream.transport = sim::SimVideo::Transport::UdpMarked;
        stream.payloads = jpegs;
        video.startStream(stream);
        const Fetched f = fetchFor(session, kSeconds, false);
        video.stopStream();
        KQ_StopPreview(session);
        libUdp = f.frames / kSeconds;
    }
    fprintf(figures, "UDP  flat out: raw loopback %8.1f frames/s | fetched through KQ_ %8.1f frames/s | ratio %.2f\n",
            rawUdp, libUdp, libUdp / rawUdp);
    fclose(figures);
    return 0;
}
