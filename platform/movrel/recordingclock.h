// Recording time: wall-clock time since the start, standing still while
// paused, so a resumed recording goes on without a gap.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace movrel {

// Microseconds from any fixed origin, never going back.
using TimeSource = std::function<int64_t()>;

// The steady clock of the machine.
int64_t steadyMicroseconds();

// The source of the clocks of recordings started from now on; an empty one
// brings back the steady clock. Tests drive the time with it, so what they
// check does not follow the machine's load.
void setRecordingTimeSource(TimeSource source);
TimeSource recordingTimeSource();

class RecordingClock {
public:
    explicit RecordingClock(TimeSource source = steadyMicroseconds);

    // Starts counting again from zero, running.
    void restart();

    // Microseconds of recording so far; paused tells whether the clock stands.
    int64_t now(bool* paused = nullptr) const;
    void pause();
    void resume();

private:
    mutable std::mutex mutex_;
    TimeSource source_;
    int64_t origin_ = 0;
    int64_t pausedAt_ = 0;
    int64_t pausedTotal_ = 0;
    bool paused_ = false;
};

}  // namespace movrel
