// The capture thread of an open camera: runs one loop until stop() is
// called, which wakes any wait and joins. Used by both camera kinds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace dorvix {

class StreamThread {
public:
    using Clock = std::chrono::steady_clock;

    StreamThread() = default;
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;
    ~StreamThread() { stop(); }

    // Starts body on a new thread; a running loop is stopped first.
    void start(std::function<void(StreamThread&)> body);
    // Asks the loop to end and joins it; safe when none runs and when
    // repeated. Must not be called from the loop itself.
    void stop();
    bool running() const { return thread_.joinable(); }

    // For the loop: has stop() been asked for?
    bool stopping() const { return stop_.load(); }
    // For the loop: sleeps until t, or less when stop() is called; returns
    // false when the loop should end.
    bool waitUntil(Clock::time_point t);

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace dorvix
