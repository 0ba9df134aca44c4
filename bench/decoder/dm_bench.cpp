// Measures Barvex and zxing-cpp on the same generated Data Matrix samples and prints reads, wrong
// texts and CPU times. A sample is decoded once by each library into a pair of tallies, which are
// merged upwards from size class to distortion to the grand total. The macro must stand before the
// ZXing include: it makes text() return a UTF-8 std::string, which the comparison with the
// expected payload relies on.
#define ZX_USE_UTF8 1

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "barvex.h"
#include "decoder_bench.h"
#include "dm_corpus.h"

namespace barvex_bench {
namespace {

// Times are kept in seconds, as a sum for the mean and one by one for the median. Merging carries
// the single times along, so a total's median is that of its pictures, not a median of medians.
struct Tally {
    int read = 0, wrong = 0, n = 0;
    double seconds = 0;
    std::vector<double> times;  // per image, for the median
    void time(double s)
    {
        seconds += s;
        times.push_back(s);
    }
    void add(const Tally& o)
    {
        read += o.read;
        wrong += o.wrong;
        n += o.n;
        seconds += o.seconds;
        times.insert(times.end(), o.times.begin(), o.times.end());
    }
    double medianMs() const
    {
        if (times.empty())
            return 0;
        // nth_element reorders its input, so it works on a copy; for an even count it picks the
        // upper middle value.
        std::vector<double> t = times;
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        return 1000 * t[t.size() / 2];
    }
};

// A text that matches the payload (cut to the result slot for Barvex) is a
// read; any other text is a wrong text.
void Count(Tally& t, bool found, bool matches)
{
    // A picture on which nothing was found counts in n alone, so read plus wrong can be less than
    // n.
    ++t.n;
    t.read += found && matches;
    t.wrong += found && !matches;
}

void ReadWithBarvex(const DmSample& s, Tally& t)
{
    DecodeResults results;
    const double start = CpuSeconds();
    const int status = decDecodeImage(s.image.width, s.image.height, s.image.pixels.data(), &results);
    t.time(CpuSeconds() - start);
    const std::string want = s.expected.substr(0, BARVEX_TEXT_SLOT);
    // Stricter than the corpus folder's rule: one result of another type or text makes the whole
    // picture wrong, even beside a correct one.
    bool matches = status == 0;
    for (int i = 0; status == 0 && i < results.count; ++i)
        matches = matches && results.type[i] == BARVEX_TYPE_DATAMATRIX &&
                  std::string(reinterpret_cast<const char*>(results.text[i]), results.length[i]) == want;
    Count(t, status == 0, matches);
}

void ReadWithZxing(const DmSample& s, Tally& t)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(false);
    // The last argument is the row stride in bytes, equal to the width because the pixels are
    // stored without padding.
    const ZXing::ImageView view(s.image.pixels.data(), s.image.width, s.image.height, ZXing::ImageFormat::Lum,
                                s.image.width);
    const double start = CpuSeconds();
    const ZXing::Results found = ZXing::ReadBarcodes(view, hints);
    t.time(CpuSeconds() - start);
    bool any = false, matches = true;
    for (const ZXing::Result& r : found) {
        // Invalid results are passed over, so a picture with nothing else counts as not found, not
        // as wrong.
        if (!r.isValid())
            continue;
        any = true;
        matches = matches && r.text() == s.expected;
    }
    Count(t, any, matches);
}

void Row(const char* sizeClass, const char* distortion, const Tally& b, const Tally& z)
{
    // The guards keep empty tallies from dividing by zero. A ratio below 1 means Barvex was
    // faster: 2 ms against 4 ms prints 0.50.
    const double msB = b.n ? 1000 * b.seconds / b.n : 0, msZ = z.n ? 1000 * z.seconds / z.n : 0;
    const double medB = b.medianMs(), medZ = z.medianMs();
    std::printf("%-15s %-16s %4d  %5d %5d %8.2f %8.2f   %5d %5d %8.2f %8.2f  %6.2f %6.2f\n", sizeClass, distortion, b.n,
                b.read, b.wrong, msB, medB, z.read, z.wrong, msZ, medZ, msZ > 0 ? msB / msZ : 0.0,
                medZ > 0 ? medB / medZ : 0.0);
}

}  // namespace

void DataMatrixTable(int perCell, const std::string& onlyDistortion)
{
    int block = 0;
    // Connecting comes before setParameter, and the setting then holds for all reads of the table.
    decConnect(&block);
    setParameter(2, 2, 101, 0, 0);  // the Data Matrix reader alone
    std::printf(
        "\nData Matrix (Barvex: Data Matrix reader only; zxing-cpp: DataMatrix only, CPU ms per image: mean and median; ratios Barvex / zxing-cpp)\n");
    std::printf("%-15s %-16s %4s  %5s %5s %8s %8s   %5s %5s %8s %8s  %6s %6s\n", "size class", "distortion", "n",
                "read", "wrong", "ms", "med ms", "zx rd", "zx wr", "zx ms", "zx med", "ratio", "med r");
    Tally allB, allZ;
    for (const DmDistortion& d : DmDistortions()) {
        // A name that matches no distortion leaves just the heading and an "all" row of zeros.
        if (!onlyDistortion.empty() && d.name != onlyDistortion)
            continue;
        Tally distB, distZ;
        for (const DmSizeClass& c : DmSizeClasses()) {
            Tally b, z;
            for (const DmSample& s : MakeDmSamples(c, d, perCell)) {
                ReadWithBarvex(s, b);
                ReadWithZxing(s, z);
            }
            Row(c.name.c_str(), d.name.c_str(), b, z);
            distB.add(b);
            distZ.add(z);
        }
        Row("all sizes", d.name.c_str(), distB, distZ);
        allB.add(distB);
        allZ.add(distZ);
    }
    Row("all", "all", allB, allZ);
}

}  // namespace barvex_bench
