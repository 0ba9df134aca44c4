// A steady tone in place of a microphone, delivered as the recording's time
// source runs: in real time, or at the pace a test moves its clock.
#pragma once

#include "audiosource.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace movrel {

constexpr const char* kToneName = "Test tone";

class ToneSource : public AudioSource {
public:
    ~ToneSource() override;
    AudioFormat format() const override;
    void start(AudioSink sink) override;
    void stop() override;

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// How far the running tone has delivered its sound, in microseconds of the
// recording time source; -1 when no tone runs. A test that moves the clock
// waits on it before it mutes, pauses or stops.
int64_t toneDeliveredUntil();

}  // namespace movrel
