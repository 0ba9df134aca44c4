/*
 * Runs the life of a preview session and turns inertial words into tilt angles. A session is
 * created with its queue, started with two receive threads that hand frames to enqueueFrame, and
 * released by stopping, joining and then freeing. The stop flag changes under the lock that
 * sleepWhileRunning waits on, so a stop wakes sleeping receivers early. The tilt functions update
 * the caller's TiltState without a lock, so one thread must own it.
 */
#include "preview_session.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

namespace {

int64_t tickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kRateWindowMs = 2000;
constexpr int kFrameTypeKeepAll = 3;  // frames of this type are never dropped for newer ones
constexpr int kMaxFramesBehind = 2;

}  // namespace

void PreviewSession::setVideoParams(int32_t type, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> guard(paramsLock_);
    type_ = type;
    width_ = width;
    height_ = height;
}

void PreviewSession::videoParams(int32_t* type, int32_t* width, int32_t* height)
{
    std::lock_guard<std::mutex> guard(paramsLock_);
    if (type != nullptr)
        *type = type_;
    if (width != nullptr)
        *width = width_;
    if (height != nullptr)
        *height = height_;
}

void PreviewSession::enqueueFrame(FrameItem* item)
{
    if (item == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(rateLock_);
        ++frameCounter_;
        const int64_t now = tickMs();
        // The window closes on the first frame more than 2000 ms after it opened. Halving the
        // count gives frames per second: 61 frames yield 30.
        if (now - rateWindowStart_ > kRateWindowMs) {
            printf("KQ: %d: =====> video frameRate %d\n \n", __LINE__, frameCounter_ / 2);
            fflush(stdout);
            measuredFps = frameCounter_ / 2;
            frameCounter_ = 0;
            rateWindowStart_ = now;
        }
    }
    frameQueuePushNewest(queue, item, item->type != kFrameTypeKeepAll, kMaxFramesBehind);
}

bool PreviewSession::sleepWhileRunning(int ms)
{
    std::unique_lock<std::mutex> guard(stopLock_);
    // wait_for returns the predicate, which is true once running is false; the negation makes a
    // full sleep true. A stop made before the call returns at once.
    return !stopSignal_.wait_for(guard, std::chrono::milliseconds(ms > 0 ? ms : 0), [this] { return !running.load(); });
}

PreviewSession* previewSessionCreate(const char* address)
{
    in_addr parsed{};
    if (address == nullptr || strlen(address) > kestrom::kDeviceAddressChars || !kestrom::parseIpv4(address, &parsed))
        return nullptr;
    auto* session = new (std::nothrow) PreviewSession;
    if (session == nullptr)
        return nullptr;
    session->queue = frameQueueCreate(kestrom::kPreviewQueueCapacity);
    if (session->queue == nullptr) {
        delete session;
        return nullptr;
    }
    strcpy(session->deviceAddress, address);
    return session;
}

bool previewSessionStart(PreviewSession* session)
{
    if (session == nullptr || session->running)
        return false;
    // Set before the threads exist, because sleepWhileRunning returns false at once while the flag
    // is false.
    session->running = true;
    try {
        session->tcpThread = std::thread(tcpVideoThread, session);
        session->udpThread = std::thread(udpVideoThread, session);
    } catch (const std::system_error&) {
        // When the second thread cannot be created the first is already running; the stop joins it
        // and skips the one that is not joinable.
        previewSessionStop(session);
        return false;
    }
    return true;
}

void previewSessionStop(PreviewSession* session)
{
    if (session == nullptr)
        return;
    {
        // Under the sleepers' lock, so none can miss the wake-up.
        std::lock_guard<std::mutex> guard(session->stopLock_);
        session->running = false;
    }
    session->stopSignal_.notify_all();
    if (session->tcpThread.joinable())
        session->tcpThread.join();
    if (session->udpThread.joinable())
        session->udpThread.join();
}

void previewSessionRelease(PreviewSession* session)
{
    if (session == nullptr)
        return;
    previewSessionStop(session);
    // The receivers are joined by now, so neither can push into a destroyed queue.
    frameQueueDestroy(session->queue, frameItemFree);
    delete session;
}

// ---- Tilt ----
namespace kestrom {

namespace {

constexpr float kPi = 3.1415926f;
constexpr float kTwoPi = 6.2831852f;

// Axes are 10-bit two's complement readings: fold them to magnitudes.
int fold(int v)
{
    // For example 1023 stands for -1 and folds to 1.
    return v >= 512 ? 1024 - v : v;
}

}  // namespace

float updateTiltAngle(TiltState& state, int x, int y, int z)
{
    const int fx = fold(x), fy = fold(y), fz = fold(z);
    // The magnitudes give an angle in the first quadrant, which the signs then mirror: y = z = 924
    // (-100 each) gives pi/4, then 3pi/4, then 5pi/4.
    float a = std::atan(static_cast<float>(fy) / static_cast<float>(fz));
    if (z > 512)
        a = kPi - a;
    if (y > 512)
        a = kTwoPi - a;
    const float threshold = fx < 28 ? 0.04f : 0.009f;
    // With both axes 0 the quotient is NaN, this comparison is false and the last angle stays.
    if (std::fabs(a - state.lastAngle) > threshold)
        state.lastAngle = a;
    state.outputAngle = state.lastAngle;
    // Zeroes the output alone; lastAngle survives for the next frame.
    if (fz < 64 && fy < 64)
        state.outputAngle = 0.0f;
    return state.outputAngle;
}

float tiltFromInertialWord(uint32_t word, TiltState& state)
{
    if (word == 0 || word == 0x10001)
        return -1.0f;
    if (word & 0x80000000U) {
        // A low part of 90000 is 90 degrees, about 1.571 radians.
        const float thousandths = static_cast<float>(word & 0x3fffffffU);
        return thousandths / 1000.0f / 180.0f * kPi;
    }
    return updateTiltAngle(state, static_cast<int>(word >> 20), static_cast<int>((word >> 10) & 0x3ff),
                           static_cast<int>(word & 0x3ff));
}

}  // namespace kestrom
