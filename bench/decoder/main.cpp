// Reads the generated corpus with Barvex and with zxing-cpp in the same run
// and prints, per symbology and distortion, each one's read rate and CPU time
// per image with their ratio. Misreads (a wrong text) are counted apart from
// misses. Usage: bench_decoder [images per cell, default 5]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus.h"
#include "peer.h"

using namespace barvex_test;

namespace {

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Tally {
    int read = 0, misread = 0;
    double seconds = 0;
};

void ReadWithBarvex(const Sample& sample, Tally& tally) {
    DecodeResults results;
    const double start = CpuSeconds();
    const int status = decDecodeImage(sample.image.width, sample.image.height, sample.image.pixels.data(), &results);
    tally.seconds += CpuSeconds() - start;
    if (status != 0)
        return;
    bool read = false, wrong = false;
    for (int i = 0; i < results.count; ++i) {
        const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        if (results.type[i] == BarvexType(sample.symbology) && text == sample.expected)
            read = true;
        else
            wrong = true;
    }
    tally.read += read;
    tally.misread += wrong && !read;
}

void ReadWithZxing(const Sample& sample, Tally& tally) {
    const double start = CpuSeconds();
    const std::vector<PeerResult> found = ReadWithPeer(sample.image);
    tally.seconds += CpuSeconds() - start;
    bool read = false, wrong = false;
    for (const PeerResult& r : found) {
        if (r.format == PeerFormat(sample.symbology) && r.text == sample.expected)
            read = true;
        else
            wrong = true;
    }
    tally.read += read;
    tally.misread += wrong && !read;
}

std::string Rate(const Tally& t, int n) {
    char s[32];
    std::snprintf(s, sizeof s, "%3d%% (%d bad)", n ? 100 * t.read / n : 0, t.misread);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int perCell = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int block = 0;
    decConnect(&block);
    setParameter(2, 6, 20, 0, 0);  // every reader
    std::printf("%-20s %-14s %4s  %-14s %-14s %10s %10s %7s\n", "symbology", "distortion", "n", "Barvex read",
                "zxing read", "Barvex ms", "zxing ms", "ratio");
    double prepare = 0;
    Tally totalB, totalZ;
    int total = 0, peerTotal = 0;  // zxing-cpp reads no Industrial 2 of 5: its rows stay out of its rate
    for (Symbology s : AllSymbologies())
        for (const Distortion& d : StandardDistortions()) {
            const double startPrep = CpuSeconds();
            const std::vector<Sample> samples = MakeSamples(s, d, perCell);
            prepare += CpuSeconds() - startPrep;
            Tally b, z;
            for (const Sample& sample : samples) {
                ReadWithBarvex(sample, b);
                ReadWithZxing(sample, z);
            }
            const int n = static_cast<int>(samples.size());
            const double msB = n ? 1000 * b.seconds / n : 0, msZ = n ? 1000 * z.seconds / n : 0;
            char ratio[16] = "-";
            if (msZ > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", msB / msZ);
            const bool peerReads = !PeerFormat(s).empty();
            std::printf("%-20s %-14s %4d  %-14s %-14s %10.3f %10.3f %7s\n", Name(s), d.name.c_str(), n,
                        Rate(b, n).c_str(), peerReads ? Rate(z, n).c_str() : "(no reader)", msB, msZ, ratio);
            totalB.read += b.read;
            totalB.misread += b.misread;
            totalB.seconds += b.seconds;
            if (peerReads)
                peerTotal += n;
            totalZ.read += z.read;
            totalZ.misread += z.misread;
            totalZ.seconds += z.seconds;
            total += n;
        }
    std::printf("\n%-35s %4d  %-14s %-14s %10.3f %10.3f %7.2f\n", "all", total, Rate(totalB, total).c_str(),
                Rate(totalZ, peerTotal).c_str(), 1000 * totalB.seconds / total, 1000 * totalZ.seconds / total,
                totalZ.seconds > 0 ? totalB.seconds / totalZ.seconds : 0.0);
    std::printf("image preparation: %.1f s CPU for %d images (not in the figures above)\n", prepare, total);
    return 0;
}
