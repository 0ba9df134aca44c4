// Recording time: wall-clock time since the start, standing still while
// paused, so a resumed recording goes on without a gap.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace movrel {

class RecordingClock {
public:
    RecordingClock();

    // Starts counting again from zero, running.
    void restart();

    // Microseconds of recording so far; paused tells whether the clock stands.
    int64_t now(bool* paused = nullptr) const;
    void pause();
    void resume();

private:
    using Clock = std::chrono::steady_clock;
    mutable std::mutex mutex_;
    Clock::time_point origin_;
    Clock::time_point pausedAt_;
    Clock::duration pausedTotal_{};
    bool paused_ = false;
};

}  // namespace movrel
