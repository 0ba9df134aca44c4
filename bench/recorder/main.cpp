// Feeds 300 synthetic 1920x1080 camera frames to a camera recording at each
// quality and prints the encoding rate and its ratio to the camera's 30 fps.
// The recording's clock is driven by the feeder, one frame time per frame, and
// the feeder waits for room in the queue, so every frame gets its own slot and
// is encoded, and the rate is the encoder's own, not the feeding pace. Run it
// under `taskset -c 0,1` for two cores.
#include "framefitter.h"
#include "recording.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 300;
constexpr int kVariants = 8;
constexpr double kCameraFps = 30.0;

using Clock = std::chrono::steady_clock;

// Recording time as the feeder counts it: a frame time for each frame fed.
std::atomic<int64_t> g_fedUs{0};
constexpr int64_t kFrameUs = int64_t(1000000 / kCameraFps);

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A page of printed lines on a grey desk, with a little sensor noise per variant.
std::vector<std::vector<uint8_t>> makeFrames()
{
    std::vector<uint8_t> page(size_t(kWidth) * kHeight * 3, 90);
    for (int y = 120; y < 960; ++y)
        std::memset(&page[(size_t(y) * kWidth + 360) * 3], 235, 1200 * 3);
    std::mt19937 rng(7);
    for (int line = 0; line < 30; ++line) {
        const int y0 = 160 + line * 26;
        for (int x = 400; x < 1500;) {
            const int word = 20 + int(rng() % 60);
            for (int y = y0; y < y0 + 12; ++y)
                for (int i = 0; i < word && x + i < 1500; ++i)
                    if (rng() % 3)
                        std::memset(&page[(size_t(y) * kWidth + x + i) * 3], 30, 3);
            x += word + 12;
        }
    }
    std::vector<std::vector<uint8_t>> variants;
    for (int v = 0; v < kVariants; ++v) {
        std::vector<uint8_t> frame = page;
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint8_t(std::min(255, std::max(0, int(frame[i]) + int(rng() % 7) - 3)));
        variants.push_back(std::move(frame));
    }
    return variants;
}

// A hand-sized block moving across the page: drawn into a frame, and taken
// out again from the page it was drawn on, so that feeding copies no more
// than the block and the encoder gets the cores.
void drawMovingBlock(std::vector<uint8_t>& frame, int index)
{
    const int x0 = 200 + (index * 9) % 1400;
    for (int y = 500; y < 700; ++y)
        std::memset(&frame[(size_t(y) * kWidth + x0) * 3], 170, 200 * 3);
}

void removeMovingBlock(std::vector<uint8_t>& frame, const std::vector<uint8_t>& clean, int index)
{
    const int x0 = 200 + (index * 9) % 1400;
    for (int y = 500; y < 700; ++y) {
        const size_t at = (size_t(y) * kWidth + x0) * 3;
        std::memcpy(&frame[at], &clean[at], 200 * 3);
    }
}

int cores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

long residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// User plus system time of the whole process so far, all threads.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The colour conversion alone, as a baseline for what the encoder adds.
double conversionFps(const std::vector<std::vector<uint8_t>>& variants)
{
    AVFrame* target = av_frame_alloc();
    target->format = AV_PIX_FMT_YUV420P;
    target->width = kWidth;
    target->height = kHeight;
    av_frame_get_buffer(target, 0);
    movrel::FrameFitter fitter;
    movrel::VideoFrame picture;
    picture.width = kWidth;
    picture.height = kHeight;
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        picture.pixels = variants[size_t(i % kVariants)];
        fitter.fill(target, picture);
    }
    const double elapsed = seconds(Clock::now() - t0);
    av_frame_free(&target);
    return kFrames / elapsed;
}

void runQuality(int quality, std::vector<std::vector<uint8_t>>& variants,
                const std::vector<std::vector<uint8_t>>& clean)
{
    const std::string path = "/tmp/bench_recorder_" + std::to_string(getpid()) + ".mp4";
    movrel::RecordingRequest request{kWidth, kHeight, 30, -1, quality, path};
    int status = 0;
    g_fedUs = 0;
    movrel::setRecordingTimeSource([] { return g_fedUs.load(); });
    auto recording = movrel::Recording::start(request, &status);
    movrel::setRecordingTimeSource({});
    if (!recording) {
        std::printf("quality %d: start failed (%d)\n", quality, status);
        return;
    }
    Clock::duration preparing{};
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        const auto p0 = Clock::now();
        std::vector<uint8_t>& frame = variants[size_t(i % kVariants)];
        drawMovingBlock(frame, i);
        preparing += Clock::now() - p0;
        recording->pushFrame(frame.data(), kWidth, kHeight, kWidth * 3, movrel::PixelLayout::Bgr24, true);
        removeMovingBlock(frame, clean[size_t(i % kVariants)], i);
        g_fedUs += kFrameUs;
    }
    recording->finish();
    const double elapsed = seconds(Clock::now() - t0);
    const double cpu = cpuSeconds() - cpu0;
    const movrel::RecordingCounters counters = recording->counters();
    const double fps = double(counters.framesEncoded) / elapsed;
    FILE* f = std::fopen(path.c_str(), "rb");
    long bytes = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    std::remove(path.c_str());
    // On a shared machine the wall time follows the others' load; the CPU
    // time spread over this process's cores gives the rate it would reach on
    // cores of its own.
    const double ownCoresFps = double(counters.framesEncoded) / (cpu / std::max(1, cores()));
    std::printf(
        "quality %d: %4zu of %d frames encoded, %zu merged, %zu dropped, %6.2f s (feeding %.2f s), %6.1f fps, "
        "%5.2fx real time; CPU %.2f s, %5.2fx real time on %d cores of its own; %6.1f MB file, "
        "peak memory %ld MB\n",
        quality, counters.framesEncoded, kFrames, counters.framesMerged, counters.framesDropped, elapsed,
        seconds(preparing), fps, fps / kCameraFps, cpu, ownCoresFps / kCameraFps, cores(), bytes / 1e6,
        peakMegabytes());
}

}  // namespace

int main()
{
    const auto clean = makeFrames();
    auto variants = clean;
    std::printf("recorder bench: %d frames of %dx%d, %d cores, queue of %zu frames (%.0f MB)\n", kFrames, kWidth,
                kHeight, cores(), movrel::Recording::kQueueFrames,
                movrel::Recording::kQueueFrames * kWidth * kHeight * 3 / 1e6);
    std::printf("baseline: colour conversion alone %.1f fps; %ld MB resident with the test pictures\n",
                conversionFps(variants), residentMegabytes());
    for (int quality : {1, 0, 2})
        runQuality(quality, variants, clean);
    return 0;
}
