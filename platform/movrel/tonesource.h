// A steady tone in place of a microphone, delivered in real time.
#pragma once

#include "audiosource.h"

#include <atomic>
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

}  // namespace movrel
