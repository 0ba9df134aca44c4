#include "tonesource.h"

#include "recordingclock.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace movrel {

namespace {
constexpr int kRate = 48000;
constexpr int kChunkMs = 20;
constexpr int kSamplesPerChunk = kRate * kChunkMs / 1000;
constexpr auto kLookAgain = std::chrono::milliseconds(2);
constexpr double kPi = 3.14159265358979323846;

std::atomic<int64_t> g_deliveredUntil{-1};
}  // namespace

int64_t toneDeliveredUntil()
{
    return g_deliveredUntil.load();
}

ToneSource::~ToneSource()
{
    stop();
}

AudioFormat ToneSource::format() const
{
    return AudioFormat{kRate, 1, AV_SAMPLE_FMT_S16};
}

// Every whole chunk the time source has passed goes out at once, so the
// sound never runs ahead of the recording's clock nor falls behind it for
// longer than a chunk.
void ToneSource::start(AudioSink sink)
{
    running_ = true;
    thread_ = std::thread([this, sink, now = recordingTimeSource()] {
        std::vector<int16_t> samples(size_t(kSamplesPerChunk), 0);
        const int64_t origin = now();
        int64_t produced = 0;
        while (running_) {
            const int64_t due = (now() - origin) * kRate / 1000000;
            while (produced + kSamplesPerChunk <= due && running_) {
                for (int16_t& s : samples)
                    s = int16_t(12000 * std::sin(2 * kPi * 440.0 * double(produced++) / kRate));
                sink(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(int16_t));
            }
            g_deliveredUntil = origin + produced * 1000000 / kRate;
            std::this_thread::sleep_for(kLookAgain);
        }
    });
}

void ToneSource::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
    g_deliveredUntil = -1;
}

}  // namespace movrel
