/*
 * Runs a caller's loop on one thread and ends it through a flag and a condition variable.
 */
#include "streamthread.h"

#include <cstdio>

namespace dorvix {

void StreamThread::start(std::function<void(StreamThread&)> body)
{
    stop();
    stop_ = false;
    thread_ = std::thread([this, body = std::move(body)] { body(*this); });
}

void StreamThread::stop()
{
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        // Joining itself would hang for ever; the loop ends on its own.
        std::fprintf(stderr, "dorvix: camera closed from its own frame callback\n");
        stop_ = true;
        thread_.detach();
        return;
    }
    {
        // Without the lock, the flag could change between a waiter's check and its sleep, and the
        // wake-up would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool StreamThread::waitUntil(Clock::time_point t)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait returns the flag, so reaching t gives true.
    return !wake_.wait_until(lock, t, [this] { return stop_.load(); });
}

}  // namespace dorvix
