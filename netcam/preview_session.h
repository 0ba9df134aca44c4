// A preview session: one camera's live picture. Two receive threads (TCP and
// UDP video) hand completed frames to the session, which counts the frame
// rate and keeps a short queue that the caller's thread fetches from.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "frame_queue.h"
#include "socket_layer.h"

namespace kestrom {

// ---- Tilt ----
// The device's tilt, from the inertial word that travels with its video:
// either an angle the device measured itself or three raw accelerometer axes.

// Smoothing state kept between frames (used by the fetching thread only).
struct TiltState {
    float lastAngle = 0.0f;
    float outputAngle = 0.0f;
};

// Radians for one inertial word: -1 when the word says nothing (0 or
// 0x10001); for a word with bit 31 set, its low 30 bits in thousandths of a
// degree; otherwise the accelerometer axes x (bits 20 up), y (bits 10-19)
// and z (bits 0-9) through updateTiltAngle.
float tiltFromInertialWord(uint32_t word, TiltState& state);

// The angle of the y-z axes in the full circle, with a small dead band that
// hides sensor noise (wider when the device lies nearly flat on x), and 0
// when both axes are too weak to tell.
float updateTiltAngle(TiltState& state, int x, int y, int z);

// ---- The session ----
constexpr int kPreviewQueueCapacity = 10;
constexpr int kTcpMaxFrameBytes = 3 * 1024 * 1024;  // the TCP assembly buffer
constexpr int kUdpMaxFrameBytes = 1024 * 1024;      // one UDP reassembly slot
constexpr int kDeviceAddressChars = 31;

// The receive threads' waits. The defaults are the device protocol's; tests
// shorten them so silence can be shown in a short run.
struct VideoTimings {
    int tcpSilenceMs = 3000;        // a read with no byte for this long drops the connection
    int tcpRetryMs = 1000;          // pause after a failed connection attempt
    int tcpFirstReadDelayMs = 100;  // pause after connecting and after dropping
    int udpReceiveMs = 500;         // one UDP read
    int udpKeepAliveMs = 600;
    int udpSilentReads = 300;  // empty reads in a row tolerated before disconnected
    int udpRetryMs = 1000;     // pause when the video endpoint cannot be opened
    int sliceMs = 50;          // how often a waiting thread checks for a stop
};

}  // namespace kestrom

struct PreviewSession {
    // Latest video frame's type and size, written together by either receiver.
    void setVideoParams(int32_t type, int32_t width, int32_t height);
    void videoParams(int32_t* type, int32_t* width, int32_t* height);

    // Hand-over of a completed video frame: counts the rate and queues it;
    // unless its type is 3, frames still waiting beyond two are dropped first.
    void enqueueFrame(FrameItem* item);

    bool connected() const { return tcpConnected.load() || udpConnected.load(); }

    // Sleeps up to ms; returns early (false) once the session is stopping.
    bool sleepWhileRunning(int ms);

    std::atomic<int32_t> measuredFps{0};
    std::atomic<uint32_t> imuWord{0};
    kestrom::TiltState tilt;  // the fetching thread's own
    // Each receiver keeps its own flag, so a silent stream cannot hide the
    // other one's data.
    std::atomic<bool> tcpConnected{false};
    std::atomic<bool> udpConnected{false};
    std::thread tcpThread;
    std::thread udpThread;
    FrameQueue* queue = nullptr;
    std::atomic<bool> running{false};
    char deviceAddress[kestrom::kDeviceAddressChars + 1] = {};
    std::atomic<UdpEndpoint*> videoEndpoint{nullptr};
    kestrom::VideoTimings timings;

private:
    std::mutex paramsLock_;
    int32_t type_ = 1;
    int32_t width_ = 0;
    int32_t height_ = 0;

    std::mutex rateLock_;  // both receivers count frames
    int32_t frameCounter_ = 0;
    int64_t rateWindowStart_ = 0;

    std::mutex stopLock_;
    std::condition_variable stopSignal_;

    friend void previewSessionStop(PreviewSession*);
};

// A session with its queue and no threads yet; null when the address is not
// dotted IPv4 text that fits deviceAddress.
PreviewSession* previewSessionCreate(const char* address);
// Starts both receive threads; false (nothing left running) when either fails.
bool previewSessionStart(PreviewSession* session);
// Stops and joins the threads.
void previewSessionStop(PreviewSession* session);
// Stops, then frees the session with every frame still queued.
void previewSessionRelease(PreviewSession* session);

// The receive threads' bodies (tcp_video_receiver.cpp, udp_video_receiver.cpp).
void tcpVideoThread(PreviewSession* session);
void udpVideoThread(PreviewSession* session);
