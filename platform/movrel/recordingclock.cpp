#include "recordingclock.h"

namespace movrel {

RecordingClock::RecordingClock() : origin_(Clock::now())
{}

void RecordingClock::restart()
{
    std::lock_guard<std::mutex> lock(mutex_);
    origin_ = Clock::now();
    pausedTotal_ = Clock::duration::zero();
    paused_ = false;
}

int64_t RecordingClock::now(bool* paused) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused)
        *paused = paused_;
    Clock::time_point end = paused_ ? pausedAt_ : Clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(end - origin_ - pausedTotal_).count();
}

void RecordingClock::pause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (paused_)
        return;
    paused_ = true;
    pausedAt_ = Clock::now();
}

void RecordingClock::resume()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!paused_)
        return;
    paused_ = false;
    pausedTotal_ += Clock::now() - pausedAt_;
}

}  // namespace movrel
