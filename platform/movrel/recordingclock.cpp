/*
 * Computes recording time as the source's reading minus the origin and the finished pauses, with
 * one mutex per clock guarding that state. Another mutex, shared by the process, guards the
 * replaceable default source. A clock keeps the source it was built with, so replacing the default
 * leaves existing clocks alone.
 */
#include "recordingclock.h"

#include <chrono>

namespace movrel {

namespace {

std::mutex& sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

TimeSource& sharedSource()
{
    static TimeSource source;
    return source;
}

}  // namespace

int64_t steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void setRecordingTimeSource(TimeSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    sharedSource() = std::move(source);
}

TimeSource recordingTimeSource()
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    return sharedSource() ? sharedSource() : TimeSource(steadyMicroseconds);
}

// source_ is declared before origin_, so it is already set when the first reading is taken.
RecordingClock::RecordingClock(TimeSource source) : source_(std::move(source)), origin_(source_())
{}

void RecordingClock::restart()
{
    std::lock_guard<std::mutex> lock(mutex_);
    origin_ = source_();
    pausedTotal_ = 0;
    paused_ = false;
}

int64_t RecordingClock::now(bool* paused) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused)
        *paused = paused_;
    const int64_t end = paused_ ? pausedAt_ : source_();
    // Started at 100, paused at 250 and read at 400: 250 - 100 - 0 = 150. Resumed at 400 and read
    // at 500: 500 - 100 - 150 = 250.
    return end - origin_ - pausedTotal_;
}

void RecordingClock::pause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_)
        return;
    paused_ = true;
    pausedAt_ = source_();
}

void RecordingClock::resume()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!paused_)
        return;
    paused_ = false;
    pausedTotal_ += source_() - pausedAt_;
}

}  // namespace movrel
