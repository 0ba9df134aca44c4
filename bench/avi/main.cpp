// Writes a recording of camera-sized frames (and audio) through the AVI
// writer and the same payload bytes with plain sequential write() calls, in
// alternating rounds of the same run, and prints both rates and their ratio.
// Times are the process's CPU time (user and system), so the ratio shows what
// the writer costs rather than what other processes and write-back do to the
// machine meanwhile; wall-clock figures are printed beside them.
//
//   bench_avi [folder] [frames]     (defaults: $TMPDIR or /tmp, 1500 frames)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "avi_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The same payload for both writers, so that their times can be compared.
struct Workload {
    std::vector<Bytes> frames;  // JPEG-sized payloads, reused round robin
    // 8000 / 15 is about 533 samples, at 2 bytes each 1066 bytes.
    Bytes audioBlock;           // 1/15 s of 16-bit mono at 8000 Hz
    int frameCount;
    uint64_t payloadBytes() const
    {
        uint64_t total = 0;
        // Walks the frames in the same round robin as the two writers: with 32 payloads, frame 32
        // is payload 0 again. Only payload is counted, so the AVI's headers and index add to its
        // time but not to its megabytes.
        for (int i = 0; i < frameCount; ++i)
            total += frames[i % frames.size()].size() + audioBlock.size();
        return total;
    }
};

Workload makeWorkload(int frameCount)
{
    // The fixed seed repeats the same sizes and bytes from run to run with the same standard
    // library.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> size(60000, 140000);  // 720p MJPEG frames
    Workload w;
    w.frameCount = frameCount;
    for (int i = 0; i < 32; ++i) {
        Bytes f(size_t(size(rng)));
        for (auto& b : f)
            b = uint8_t(rng());
        // The first two bytes are JPEG's start-of-image marker; the rest stays random.
        f[0] = 0xFF;
        f[1] = 0xD8;
        w.frames.push_back(std::move(f));
    }
    w.audioBlock.assign(1066, 0x11);
    return w;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds()
{
    // Counts the time of all the process's threads. Only the difference between two calls means
    // anything.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Measures from construction to done().
class Stopwatch {
public:
    Timing done() const { return {std::chrono::duration<double>(Clock::now() - wall_).count(), cpuSeconds() - cpu_}; }

private:
    Clock::time_point wall_ = Clock::now();
    double cpu_ = cpuSeconds();
};

Timing writeAvi(const std::string& path, const Workload& w)
{
    // Started before the file is opened and read after AVI_end_output, so opening and finishing
    // the file count as part of the writer's cost.
    const Stopwatch watch;
    AviFile* f = AVI_begin_output(path.c_str());
    if (!f) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    AVI_declare_video(f, 1280, 720, 15.0, "MJPG");
    AVI_declare_audio_track(f, 1, 8000, 16, kAviFormatPcm, 65536);
    for (int i = 0; i < w.frameCount; ++i) {
        const Bytes& frame = w.frames[i % w.frames.size()];
        // A failed write ends the program, so no rate is ever worked out from a partly written
        // recording.
        if (AVI_put_frame(f, frame.data(), frame.size(), false) != 0 ||
            AVI_put_audio(f, w.audioBlock.data(), w.audioBlock.size()) != 0) {
            std::fprintf(stderr, "write failed at frame %d\n", i);
            std::exit(1);
        }
    }
    if (AVI_end_output(f) != 0)
        std::fprintf(stderr, "finishing failed\n");
    return watch.done();
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write() may take fewer bytes than asked: if 60000 of 100000 are taken, the loop goes on
        // with the remaining 40000. Zero or an error counts as failure.
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

Timing writePlain(const std::string& path, const Workload& w)
{
    // Covers open and close too, to match what writeAvi measures.
    const Stopwatch watch;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    for (int i = 0; i < w.frameCount; ++i) {
        const Bytes& frame = w.frames[i % w.frames.size()];
        if (!writeAll(fd, frame.data(), frame.size()) || !writeAll(fd, w.audioBlock.data(), w.audioBlock.size())) {
            std::fprintf(stderr, "write failed at frame %d\n", i);
            std::exit(1);
        }
    }
    ::close(fd);
    return watch.done();
}

double median(std::vector<double> v)
{
    // The vector is a copy, so sorting leaves the caller's rounds in order. It needs at least one
    // value; of 11 it takes index 5, the sixth smallest.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    // A folder argument wins over TMPDIR, and a TMPDIR that is set but empty falls back to /tmp.
    const std::string folder = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
    // atoi gives 0 for text that is no number, which max raises to a single frame.
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1500;
    // Built once, outside the timed functions, so generating random bytes costs neither side
    // anything.
    const Workload w = makeWorkload(frames);
    const double megabytes = double(w.payloadBytes()) / 1e6;
    const std::string aviPath = folder + "/bench_avi.avi";
    const std::string plainPath = folder + "/bench_avi.raw";

    std::printf("payload: %d frames + %d audio blocks, %.1f MB, written to %s\n", frames, frames, megabytes,
                folder.c_str());
    std::printf("%-6s %14s %14s %8s %10s\n", "round", "avi MB/s cpu", "plain MB/s cpu", "ratio", "wall ratio");
    std::vector<double> aviCpu, plainCpu, aviWall, plainWall;
    // An odd count makes the median a value really measured. AVI goes first in six rounds, plain
    // in five.
    const int rounds = 11;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so page-cache warm-up favours neither.
        Timing avi, plain;
        if (r % 2 == 0) {
            avi = writeAvi(aviPath, w);
            plain = writePlain(plainPath, w);
        } else {
            plain = writePlain(plainPath, w);
            avi = writeAvi(aviPath, w);
        }
        ::unlink(aviPath.c_str());
        ::unlink(plainPath.c_str());
        aviCpu.push_back(avi.cpu);
        plainCpu.push_back(plain.cpu);
        aviWall.push_back(avi.wall);
        plainWall.push_back(plain.wall);
        // Plain time over AVI time equals AVI speed over plain speed: 2.0 s against 2.5 s gives
        // 0.8, so below 1 the AVI writer is the slower.
        std::printf("%-6d %14.1f %14.1f %8.3f %10.3f\n", r + 1, megabytes / avi.cpu, megabytes / plain.cpu,
                    plain.cpu / avi.cpu, plain.wall / avi.wall);
    }
    // The summary compares the medians of the two sides, which need not equal the median of the
    // ratios printed per round.
    const double cpuAvi = median(aviCpu), cpuPlain = median(plainCpu);
    std::printf("median wall: AVI %.1f MB/s, plain %.1f MB/s, ratio %.3f\n", megabytes / median(aviWall),
                megabytes / median(plainWall), median(plainWall) / median(aviWall));
    std::printf("median CPU:  AVI %.1f MB/s (%.0f frames/s), plain %.1f MB/s, ratio %.3f (goal >= 0.9)\n",
                megabytes / cpuAvi, frames / cpuAvi, megabytes / cpuPlain, cpuPlain / cpuAvi);
    // The goal is only printed: missing it does not change the exit status.
    return 0;
}
