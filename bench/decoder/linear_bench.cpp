/*
 * Reads the same generated linear symbols with Barvex and with zxing-cpp and prints how many each
 * reads, how many it gets wrong and the CPU time it takes. RunLinearBench walks symbologies and
 * distortions, and ReadBarvex and ReadZxing each judge one image and record it in a Tally. The
 * tallies of single cells are then added up by symbology, by distortion and overall.
 */
#include "decoder_bench.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "barvex.h"
#include "corpus.h"
#include "linear_corpus.h"
#include "peer.h"

namespace barvex_test {
namespace {

// Counts the CPU time of all threads of the process, so a reader that spreads its work gains
// nothing here, and time spent waiting is left out. Only differences between two calls have a
// meaning.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// All three counts are in images, not results: an image adds at most one to read and one to wrong,
// and may add to both.
struct Tally {
    int read = 0, wrong = 0, n = 0;
    double seconds = 0;
    void Add(const Tally& o)
    {
        read += o.read;
        wrong += o.wrong;
        n += o.n;
        seconds += o.seconds;
    }
};

// A wrong text is any result of the sample's kind whose text differs from the symbol's.
void ReadBarvex(const LinearSample& sample, Tally& t)
{
    DecodeResults results;
    const double start = CpuSeconds();
    decDecodeImage(sample.image.width, sample.image.height, sample.image.pixels.data(), &results);
    t.seconds += CpuSeconds() - start;
    bool read = false, wrong = false;
    for (int i = 0; i < results.count; ++i) {
        const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        // Type and text must both match. A result of another type makes the image wrong even if
        // the right one was found beside it.
        if (results.type[i] == BarvexType(sample.symbology) && text == sample.barvexText)
            read = true;
        else
            wrong = true;
    }
    t.read += read;
    t.wrong += wrong;
    ++t.n;
    // Runs after the clock was read, so the printing does not count towards the decoding time.
    if ((!read || wrong) && std::getenv("BARVEX_BENCH_VERBOSE") != nullptr) {
        std::printf("  missed %s \"%s\":", Name(sample.symbology), sample.barvexText.c_str());
        for (int i = 0; i < results.count; ++i)
            std::printf(" [%d %.*s]", results.type[i], results.length[i],
                        reinterpret_cast<const char*>(results.text[i]));
        std::printf("\n");
    }
}

void ReadZxing(const LinearSample& sample, Tally& t)
{
    const double start = CpuSeconds();
    const std::vector<PeerResult> found = ReadWithPeer(sample.image);
    t.seconds += CpuSeconds() - start;
    bool read = false, wrong = false;
    for (const PeerResult& r : found) {
        if (r.format == PeerFormat(sample.symbology) && r.text == sample.peerText)
            read = true;
        else
            wrong = true;
    }
    t.read += read;
    t.wrong += wrong;
    ++t.n;
}

// 18 reads and 1 wrong out of 20 images give "18/20" and "1 bad", padded so that the columns line
// up.
std::string Rate(const Tally& t)
{
    char s[32];
    std::snprintf(s, sizeof s, "%3d/%-3d %2d bad", t.read, t.n, t.wrong);
    return s;
}

// The mean per image; 0 where no image was read, as for a symbology the peer has no format for.
double Ms(const Tally& t)
{
    return t.n ? 1000 * t.seconds / t.n : 0;
}

void PrintRow(const char* symbology, const char* cell, const Tally& b, const Tally& z, bool peer)
{
    std::printf("%-20s %-14s %-16s %-16s %9.2f %9.2f\n", symbology, cell, Rate(b).c_str(),
                peer ? Rate(z).c_str() : "(no reader)", Ms(b), peer ? Ms(z) : 0.0);
}

}  // namespace

int RunLinearBench(int perCell)
{
    std::printf("\nLinear symbologies (reads/images, wrong texts; CPU ms per image)\n");
    std::printf("%-20s %-14s %-16s %-16s %9s %9s\n", "symbology", "distortion", "Barvex", "zxing-cpp", "Barvex ms",
                "zxing ms");
    Tally allB, allZ;
    // Indexed like LinearCells(), whose order stays the same between calls.
    std::vector<Tally> cellB(LinearCells().size()), cellZ(LinearCells().size());
    for (Symbology s : LinearSymbologies()) {
        Tally symB, symZ;
        // An empty format name marks a symbology the peer cannot read; its z tallies stay at zero,
        // so the peer's totals cover fewer images.
        const bool peer = !PeerFormat(s).empty();
        for (size_t c = 0; c < LinearCells().size(); ++c) {
            const LinearCell& cell = LinearCells()[c];
            Tally b, z;
            for (const LinearSample& sample : MakeLinearSamples(s, cell, perCell)) {
                ReadBarvex(sample, b);
                if (peer)
                    ReadZxing(sample, z);
            }
            PrintRow(Name(s), cell.name.c_str(), b, z, peer);
            symB.Add(b);
            cellB[c].Add(b);
            if (peer) {
                symZ.Add(z);
                cellZ[c].Add(z);
            }
        }
        PrintRow(Name(s), "all", symB, symZ, peer);
        allB.Add(symB);
        allZ.Add(symZ);
    }
    std::printf("\nby distortion, all symbologies (zxing-cpp without Industrial 2 of 5)\n");
    for (size_t c = 0; c < LinearCells().size(); ++c)
        PrintRow("all", LinearCells()[c].name.c_str(), cellB[c], cellZ[c], true);
    PrintRow("all", "all", allB, allZ, true);
    // Symbols that were merely missed, and the peer's wrong texts, do not affect the result.
    return allB.wrong;
}

}  // namespace barvex_test
