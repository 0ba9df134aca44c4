/*
 * Compares Barvex with zxing-cpp on the pictures of each corpus folder, printing where only one of
 * them reads, where Barvex is slow and where its text is wrong. CheckFolder times both under one
 * setting, then repeats the Barvex read under each of TwelveSettings. The setting is not an
 * argument of the read, so Connect has to come before the reads it is meant for. Findings are
 * printed and leave the return value alone.
 */
#include "corpus_check.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus_folder.h"
#include "decoder_bench.h"

namespace barvex_bench {
namespace {

constexpr double kTimeLimit = 3.0;  // times zxing-cpp's on the same picture

// Through the exported interface alone, at the level this check was made
// with.
void Connect(const ReaderSetting& s)
{
    ConnectWith(s, 20);
}

double Median(std::vector<double> v)
{
    // Lets a folder without a usable picture still print its summary. An even count takes the
    // upper middle value: 1, 2, 3, 4 gives 3.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void CheckFolder(const std::string& folder)
{
    std::vector<CorpusEntry> entries;
    std::vector<std::string> problems;
    if (!LoadCorpusIndex(folder, entries, problems, IndexNameOf(folder))) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "%s\n", p.c_str());
        // Gives up this folder only; the caller goes on to the next.
        return;
    }
    const std::vector<ReaderSetting>& settings = TwelveSettings();
    std::vector<int> wrongPerSetting(settings.size(), 0);
    std::vector<double> barvexMs, zxingMs;
    int read = 0, zxingRead = 0, slow = 0, pictures = 0;
    std::printf("\n%s\n", folder.c_str());
    for (const CorpusEntry& e : entries) {
        barvex_test::GreyImage image;
        // Pictures that cannot be loaded or have no area are left out of the count and the
        // medians.
        if (!LoadGrey(e.path, image) || image.width <= 0 || image.height <= 0)
            continue;
        ++pictures;
        // The least of a few reads each, the two libraries taking turns.
        double b = 1e9, z = 1e9;
        bool bRead = false, zRead = false;
        for (int round = 0; round < kTimingRounds; ++round) {
            Connect(ReaderSetting{2, 6, 0});
            const Outcome ob = ReadWithBarvex(image, e), oz = ReadWithZxing(image, e);
            // The least time is kept because other load on the machine only adds to a reading.
            b = std::min(b, ob.ms);
            z = std::min(z, oz.ms);
            // Whether the picture was read is taken from the last round, unlike the times.
            bRead = ob.read;
            zRead = oz.read;
        }
        if (bRead != zRead)
            std::printf("  %-6s %s\n", bRead ? "only B" : "only Z", e.file.c_str());
        read += bRead;
        zxingRead += zRead;
        barvexMs.push_back(b);
        zxingMs.push_back(z);
        // With zxing-cpp at 4 ms, Barvex is slow above 12 ms; exactly 12 still passes.
        if (b > kTimeLimit * z) {
            ++slow;
            // What the Data Matrix reader alone spends of it.
            double dm = 1e9;
            for (int round = 0; round < kTimingRounds; ++round) {
                Connect(ReaderSetting{2, 2, 0});
                dm = std::min(dm, ReadWithBarvex(image, e).ms);
            }
            std::printf("  slow   %-46s %8.2f ms, zxing-cpp %7.2f ms (%.1fx); Data Matrix reader alone %7.2f ms\n",
                        e.file.c_str(), b, z, b / z, dm);
        }
        // Leaves the last setting connected, which is why the timing loop connects its own again
        // for the next picture.
        for (size_t k = 0; k < settings.size(); ++k) {
            Connect(settings[k]);
            if (ReadWithBarvex(image, e).wrong) {
                ++wrongPerSetting[k];
                std::printf("  wrong  %-50s mode %d, smoothing %d, reader set %d\n", e.file.c_str(), settings[k].mode,
                            settings[k].smooth, settings[k].readerSet);
            }
        }
    }
    // Sums picture and setting pairs, so one picture misread under three settings counts as 3.
    int wrong = 0;
    for (int w : wrongPerSetting)
        wrong += w;
    std::printf(
        "  %d pictures: Barvex read %d, zxing-cpp %d (reader set 6, mode 2); median ms %.2f against %.2f; "
        "%d over %.0fx zxing-cpp's time; %d wrong texts in %zu settings\n",
        pictures, read, zxingRead, Median(barvexMs), Median(zxingMs), slow, kTimeLimit, wrong, settings.size());
}

}  // namespace

int CheckCorpusFolders(int count, char** folders)
{
    if (count < 1) {
        std::fprintf(stderr, "bench_decoder: --check takes one or more folders\n");
        return 2;
    }
    for (int i = 0; i < count; ++i)
        CheckFolder(folders[i]);
    // Returned whatever the folders showed; only a call without folders gives 2.
    return 0;
}

}  // namespace barvex_bench
