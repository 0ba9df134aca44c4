#include "tonesource.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace movrel {

namespace {
constexpr int kRate = 48000;
constexpr int kChunkMs = 20;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

ToneSource::~ToneSource()
{
    stop();
}

AudioFormat ToneSource::format() const
{
    return AudioFormat{kRate, 1, AV_SAMPLE_FMT_S16};
}

void ToneSource::start(AudioSink sink)
{
    running_ = true;
    thread_ = std::thread([this, sink] {
        const int perChunk = kRate * kChunkMs / 1000;
        std::vector<int16_t> samples(size_t(perChunk), 0);
        int64_t produced = 0;
        auto next = std::chrono::steady_clock::now();
        while (running_) {
            next += std::chrono::milliseconds(kChunkMs);
            std::this_thread::sleep_until(next);
            for (int i = 0; i < perChunk; ++i, ++produced)
                samples[size_t(i)] = int16_t(12000 * std::sin(2 * kPi * 440.0 * double(produced) / kRate));
            sink(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(int16_t));
        }
    });
}

void ToneSource::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace movrel
