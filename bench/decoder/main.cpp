// Reads the generated corpus with Barvex and with zxing-cpp in the same run
// and prints, per symbology and distortion, each one's read rate and CPU time
// per image with their ratio. Misreads (a wrong text) are counted apart from
// misses. Usage: see kUsage; --corpus DIR reads a folder of pictures instead.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus.h"
#include "corpus_check.h"
#include "corpus_folder.h"
#include "decoder_bench.h"
#include "linear_corpus.h"
#include "linear_faults_bench.h"
#include "peer.h"

using namespace barvex_test;
using barvex_bench::CpuSeconds;

namespace {

// Compares two decoders on the same images, or hands over to another benchmark named by the first
// argument. Without an option, main builds samples for each symbology and distortion, and
// ReadWithBarvex and ReadWithZxing add reads, misreads and CPU time to a Tally per cell, which
// Rate turns into text and main sums into totals. The camera-frame, photo-like, linear, Data
// Matrix and Micro QR tables follow. ConnectEveryReader has to run before the first of these
// reads. Wrong usage found here exits with 2.
const char kUsage[] = R"(usage: bench_decoder [images per cell, default 5] [linear | dm [distortion] | microqr]
       bench_decoder --corpus DIR
       bench_decoder --check DIR...
       bench_decoder --print-like DIR [pictures per kind and symbology, default 12] [first seed, default 1]
       bench_decoder --settings DIR...
       bench_decoder --dm-paths DIR... [--slow PICTURE]...
       bench_decoder --linear-faults [pictures per class, default 200] [seed, default 7] [class]
       bench_decoder --slow-pictures [PICTURE]...
       bench_decoder --help
The generated corpus: every symbology under every distortion, QR on camera frames and
photo-like pictures, the linear, Data Matrix and Micro QR tables; "linear", "dm" or
"microqr" prints that table only; "dm" followed by a distortion's name (as the table
prints it, e.g. "2 px modules") prints that distortion's rows only. Barvex reads with
every reader and Micro QR switched on.
--check lists, per folder of the --corpus form (index.json, else manifest.json), the
pictures with a wrong text in any of twelve settings (scan modes 0-2, smoothing off and
on, reader sets 3 and 6) and those over three times zxing-cpp's CPU time.
--print-like writes linear pictures as print and photography spoil them (labels on
cans, small blurred EAN/UPC modules, ink spread, wide/narrow ratio near 2, JPEG) with
their index.json into DIR, for --corpus and --settings.
--settings reads every picture of each DIR (DIR/index.json, else DIR/manifest.json) in
the twelve settings of the linear reader (scan mode 0-2, smoothing off and on, reader
sets 3 and 6) and prints reads and wrong linear texts per setting, then each wrong text.
--dm-paths times the Data Matrix reader's hand-tuned paths against their plain
paths on the pictures under each DIR and on generated 1920x1080 frames.
)";

// A picture adds to read or to misread but not to both; what is left of the picture count is
// misses.
struct Tally {
    int read = 0, misread = 0;
    double seconds = 0;
};

// Linear symbols are compared with the text Barvex reports (start and stop
// letters, UPC-E's number system), the rest with zxing-cpp's.
std::string BarvexExpected(const Sample& sample)
{
    return IsLinear(sample.symbology) ? BarvexText(sample.symbology, sample.payload) : sample.expected;
}

// Adds one picture to the tally. The expected text is worked out before the clock starts, so only
// the decode call is timed.
void ReadWithBarvex(const Sample& sample, Tally& tally)
{
    const std::string expected = BarvexExpected(sample);
    DecodeResults results;
    const double start = CpuSeconds();
    const int status = decDecodeImage(sample.image.width, sample.image.height, sample.image.pixels.data(), &results);
    tally.seconds += CpuSeconds() - start;
    // A failed decode counts as a miss, but its time is already in the tally.
    if (status != 0)
        return;
    bool read = false, wrong = false;
    for (int i = 0; i < results.count; ++i) {
        const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        // The type has to match as well as the text: the right text under another symbology's type
        // is a wrong result.
        if (results.type[i] == BarvexType(sample.symbology) && text == expected)
            read = true;
        else
            wrong = true;
    }
    tally.read += read;
    // A picture that gives the right text and a stray one counts as read only.
    tally.misread += wrong && !read;
}

// Judges by the same rules as ReadWithBarvex, but compares with sample.expected, since the two
// decoders can report a linear symbol's text differently.
void ReadWithZxing(const Sample& sample, Tally& tally)
{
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

// Declared ahead because QrOnCameraFrames uses it before its definition.
std::string Rate(const Tally& t, int n);

// Sorts its own copy. An even count gives the upper middle value, so 1, 2, 3, 10 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// QR codes on full camera frames: read rate and median time per frame.
void QrOnCameraFrames(int perCell)
{
    std::printf("\nQR Code on 1920x1080 frames (median CPU ms per frame)\n");
    std::printf("%-14s %4s  %-14s %-14s %10s %10s %7s\n", "distortion", "n", "Barvex read", "zxing read", "Barvex ms",
                "zxing ms", "ratio");
    std::vector<double> allB, allZ;
    for (const Distortion& d : StandardDistortions()) {
        Tally b, z;
        std::vector<double> msB, msZ;
        // Restarts for each distortion, so the k-th sample of every distortion is placed with the
        // same frame seed and the rows stay comparable.
        unsigned seed = 1;
        // Taken by value because the image is replaced by the larger frame before both decoders
        // read it.
        for (Sample sample : MakeSamples(Symbology::Qr, d, perCell)) {
            sample.image = OnCameraFrame(sample.image, seed++);
            // The tallies only hold running sums, so the time of one frame is the difference from
            // the sum before it.
            const double before = b.seconds, beforeZ = z.seconds;
            ReadWithBarvex(sample, b);
            ReadWithZxing(sample, z);
            msB.push_back(1000 * (b.seconds - before));
            msZ.push_back(1000 * (z.seconds - beforeZ));
        }
        allB.insert(allB.end(), msB.begin(), msB.end());
        allZ.insert(allZ.end(), msZ.begin(), msZ.end());
        const int n = static_cast<int>(msB.size());
        std::printf("%-14s %4d  %-14s %-14s %10.2f %10.2f %7.2f\n", d.name.c_str(), n, Rate(b, n).c_str(),
                    Rate(z, n).c_str(), Median(msB), Median(msZ), Median(msZ) > 0 ? Median(msB) / Median(msZ) : 0.0);
    }
    // These medians are taken over all frames together, not over the rows' medians.
    std::printf("%-14s %4zu  %-14s %-14s %10.2f %10.2f %7.2f\n", "all", allB.size(), "", "", Median(allB), Median(allZ),
                Median(allZ) > 0 ? Median(allB) / Median(allZ) : 0.0);
}

// Integer division rounds down, so 2 of 3 shows as 66% and 100% appears only when every picture
// was read. The number in brackets is a count of misreads, not a percentage.
std::string Rate(const Tally& t, int n)
{
    char s[32];
    std::snprintf(s, sizeof s, "%3d%% (%d bad)", n ? 100 * t.read / n : 0, t.misread);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::printf("%s\n%s", kUsage, barvex_bench::CorpusHelp());
        return 0;
    }
    if (first == "--corpus") {
        if (argc != 3) {
            std::fprintf(stderr, "bench_decoder: --corpus takes one folder\n%s", kUsage);
            return 2;
        }
        return barvex_bench::RunCorpusFolder(argv[2]);
    }
    if (first == "--check")
        return barvex_bench::CheckCorpusFolders(argc - 2, argv + 2);
    if (first == "--print-like") {
        if (argc < 3 || argc > 5) {
            std::fprintf(stderr, "bench_decoder: --print-like takes a folder, a count and a seed\n%s", kUsage);
            return 2;
        }
        // atoi gives 0 for text that is not a number, which the lower bound turns into a count of
        // 1; the seed has no such bound.
        return barvex_bench::WritePrintLikeCorpus(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 12,
                                                  argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u);
    }
    if (first == "--settings") {
        if (argc < 3) {
            std::fprintf(stderr, "bench_decoder: --settings takes folders\n%s", kUsage);
            return 2;
        }
        return barvex_bench::SweepSettings(argc - 2, argv + 2);
    }
    if (first == "--linear-faults")
        return barvex_bench::RunLinearFaults(argc > 2 ? std::max(1, std::atoi(argv[2])) : 200,
                                             argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 7u,
                                             argc > 4 ? argv[4] : "");
    // An option was matched, so argc is at least 2 and the range is valid; with no pictures named
    // it is empty and only the generated ones are timed.
    if (first == "--slow-pictures")
        return barvex_bench::RunSlowPictures(std::vector<std::string>(argv + 2, argv + argc));
    if (first == "--dm-paths")
        return barvex_bench::DmPathsBench(argc - 2, argv + 2);
    // Has to follow the known options. Without it a mistyped option would reach atoi below and
    // start the whole benchmark with one image per cell.
    if (!first.empty() && first[0] == '-') {
        std::fprintf(stderr, "bench_decoder: unknown option %s\n%s", first.c_str(), kUsage);
        return 2;
    }
    const int perCell = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // "dm": only the Data Matrix table, optionally one distortion of it.
    if (argc > 2 && std::string(argv[2]) == "dm") {
        // An empty name asks for the table without picking one distortion.
        barvex_bench::DataMatrixTable(perCell, argc > 3 ? argv[3] : "");
        return 0;
    }
    if (argc > 2 && std::string(argv[2]) == "microqr") {
        MicroQrTable(perCell);
        return 0;
    }
    ConnectEveryReader();
    // Here the linear table's result decides the exit code; at the end of the full run it is
    // ignored.
    if (argc > 2 && std::string(argv[2]) == "linear")
        return RunLinearBench(perCell) == 0 ? 0 : 1;
    std::printf("%-20s %-14s %4s  %-14s %-14s %10s %10s %7s\n", "symbology", "distortion", "n", "Barvex read",
                "zxing read", "Barvex ms", "zxing ms", "ratio");
    double prepare = 0;
    Tally totalB, totalZ;
    int total = 0, peerTotal = 0;  // zxing-cpp reads no Industrial 2 of 5: its rows stay out of its rate
    for (Symbology s : AllSymbologies())
        for (const Distortion& d : StandardDistortions()) {
            const double startPrep = CpuSeconds();
            // Samples are made before any read and timed separately, so drawing them does not blur
            // the decoders' figures.
            const std::vector<Sample> samples = MakeSamples(s, d, perCell);
            prepare += CpuSeconds() - startPrep;
            Tally b, z;
            for (const Sample& sample : samples) {
                ReadWithBarvex(sample, b);
                ReadWithZxing(sample, z);
            }
            const int n = static_cast<int>(samples.size());
            // These are means per image, unlike the medians of the camera-frame table.
            const double msB = n ? 1000 * b.seconds / n : 0, msZ = n ? 1000 * z.seconds / n : 0;
            // The dash stays when the peer has no measurable time, which avoids a division by
            // zero.
            char ratio[16] = "-";
            if (msZ > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", msB / msZ);
            const bool peerReads = !PeerFormat(s).empty();
            std::printf("%-20s %-14s %4d  %-14s %-14s %10.3f %10.3f %7s\n", Name(s), d.name.c_str(), n,
                        Rate(b, n).c_str(), peerReads ? Rate(z, n).c_str() : "(no reader)", msB, msZ, ratio);
            totalB.read += b.read;
            totalB.misread += b.misread;
            totalB.seconds += b.seconds;
            // Only images the peer has a reader for enter its rate: with 100 images, 10 of them
            // without a peer reader, 81 reads show as 90%. Its times are still summed over all
            // 100.
            if (peerReads)
                peerTotal += n;
            totalZ.read += z.read;
            totalZ.misread += z.misread;
            totalZ.seconds += z.seconds;
            total += n;
        }
    // The ratio is between summed times, so slow images weigh more than they would in an average
    // of the rows' ratios.
    std::printf("\n%-35s %4d  %-14s %-14s %10.3f %10.3f %7.2f\n", "all", total, Rate(totalB, total).c_str(),
                Rate(totalZ, peerTotal).c_str(), 1000 * totalB.seconds / total, 1000 * totalZ.seconds / total,
                totalZ.seconds > 0 ? totalB.seconds / totalZ.seconds : 0.0);
    std::printf("image preparation: %.1f s CPU for %d images (not in the figures above)\n", prepare, total);
    QrOnCameraFrames(perCell);
    // With the default of 5 images per cell this asks for 100 pictures.
    QrOnPhotoLikePictures(20 * perCell);
    RunLinearBench(perCell);
    barvex_bench::DataMatrixTable(perCell);
    MicroQrTable(perCell);
    return 0;
}
