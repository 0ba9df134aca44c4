/*
 * Compares two QR readers on the same photo-like samples and groups the outcome by how large a
 * module appears in the picture. For each sample, WithBarvex and WithZxing time one read and let
 * Judge turn the texts into flags. QrOnPhotoLikePictures then books both outcomes in the bucket
 * for the module size and in the closing total, and prints a row for each bucket that received
 * pictures.
 */
#include "decoder_bench.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "barvex.h"
#include "peer.h"
#include "corpus.h"

using namespace barvex_test;
using barvex_bench::CpuSeconds;

namespace {

// One reader's outcome on one picture.
struct Outcome {
    bool read = false;
    bool wrong = false;
    double seconds = 0;
};

Outcome Judge(const std::vector<std::string>& texts, const std::string& expected, double seconds)
{
    Outcome o;
    o.seconds = seconds;
    // Each text sets one of the two flags, and the line after the loop lets a hit outweigh stray
    // texts. The expected text plus another gives read only, another text alone gives wrong, and
    // no text gives neither.
    for (const std::string& t : texts)
        (t == expected ? o.read : o.wrong) = true;
    o.wrong = o.wrong && !o.read;
    return o;
}

Outcome WithBarvex(const GreyImage& image, const std::string& expected)
{
    DecodeResults results;
    const double start = CpuSeconds();
    const int status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    const double seconds = CpuSeconds() - start;
    std::vector<std::string> texts;
    for (int i = 0; status == 0 && i < results.count; ++i)
        texts.emplace_back(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
    return Judge(texts, expected, seconds);
}

Outcome WithZxing(const GreyImage& image, const std::string& expected)
{
    const double start = CpuSeconds();
    const std::vector<PeerResult> found = ReadWithPeer(image);
    const double seconds = CpuSeconds() - start;
    std::vector<std::string> texts;
    for (const PeerResult& r : found)
        texts.push_back(r.text);
    return Judge(texts, expected, seconds);
}

struct Bucket {
    const char* name;
    // Exclusive upper limit; the lower one is the limit of the bucket before it.
    double below;  // module size in pixels
    int n = 0, barvex = 0, zxing = 0, barvexWrong = 0, zxingWrong = 0;
    double barvexSeconds = 0, zxingSeconds = 0;
};

// The module size as the picture shows it: the symbol's top side over its modules.
double ModulePixels(const Sample& s)
{
    const double* a = s.image.corners[0];
    const double* b = s.image.corners[1];
    // The payload is encoded again just to learn how many modules the side has. Corners 75 pixels
    // apart over 25 columns give 3.0 pixels per module.
    return std::hypot(b[0] - a[0], b[1] - a[1]) / Encode(Symbology::Qr, s.payload).columns;
}

}  // namespace

void QrOnPhotoLikePictures(int count)
{
    // The limits must rise, and "all" must stay last. The search below stops at the first 1e9
    // entry, so it never picks "all" by itself or runs off the end.
    std::vector<Bucket> buckets = {
        {"< 2 px", 2.0}, {"2-2.5 px", 2.5}, {"2.5-3 px", 3.0}, {">= 3 px", 1e9}, {"all", 1e9}};
    for (const Sample& s : MakeQrPhotoSamples(count)) {
        const Outcome b = WithBarvex(s.image, s.expected), z = WithZxing(s.image, s.expected);
        const double module = ModulePixels(s);
        size_t size = 0;
        // A size equal to a limit moves on to the next bucket: 2.5 lands in "2.5-3 px".
        while (module >= buckets[size].below)
            ++size;
        // Pointers are used so that the counts go into the buckets themselves, not into copies.
        for (Bucket* k : {&buckets[size], &buckets.back()}) {
            ++k->n;
            k->barvex += b.read;
            k->zxing += z.read;
            k->barvexWrong += b.wrong;
            k->zxingWrong += z.wrong;
            k->barvexSeconds += b.seconds;
            k->zxingSeconds += z.seconds;
        }
    }
    std::printf("\nQR Code on photo-like pictures (320-640 px wide, blur, noise, uneven light, perspective)\n");
    std::printf("%-10s %5s  %-16s %-16s %10s %10s %7s\n", "module", "n", "Barvex read", "zxing read", "Barvex ms",
                "zxing ms", "ratio");
    for (const Bucket& k : buckets) {
        // Skipping empty buckets also keeps the divisions by n below from dividing by zero.
        if (k.n == 0)
            continue;
        char b[32], z[32];
        // Integer division cuts the percentage: 2 of 3 prints as 66%.
        std::snprintf(b, sizeof b, "%3d%% %d (%d bad)", 100 * k.barvex / k.n, k.barvex, k.barvexWrong);
        std::snprintf(z, sizeof z, "%3d%% %d (%d bad)", 100 * k.zxing / k.n, k.zxing, k.zxingWrong);
        // The ratio comes from the summed times, so slow pictures weigh more. Above 1 means Barvex
        // took longer; 0.00 is printed when no zxing time was measured.
        std::printf("%-10s %5d  %-16s %-16s %10.2f %10.2f %7.2f\n", k.name, k.n, b, z, 1000 * k.barvexSeconds / k.n,
                    1000 * k.zxingSeconds / k.n, k.zxingSeconds > 0 ? k.barvexSeconds / k.zxingSeconds : 0.0);
    }
}
