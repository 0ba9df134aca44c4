// Wrong texts and slow pictures of the linear reader under the twelve
// settings a caller can choose (scan modes 1-3, smoothing off and on, the
// default and the full reader set), through the exported interface, with
// zxing-cpp on the same pictures as the baseline.
#include "linear_faults_bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus_folder.h"
#include "decoder_bench.h"
#include "linear_faults.h"
#include "peer.h"

using barvex_test::GreyImage;

namespace barvex_bench {
namespace {

// Measures the decoder in two runs that share ReadOnce and the twelve settings. RunLinearFaults
// draws fault pictures, puts those with a JPEG quality through a round trip, reads each under the
// settings with ReadInTwelve, and has AddPicture fold the tally and a peer read into the counts
// that PrintCounts prints. RunSlowPictures paints pictures without a symbol, adds the given files
// and keeps only times. ConnectWith must come before ReadOnce, because the decode call itself
// takes no setting.
struct Reading {
    bool read = false;
    std::vector<std::string> wrong;  // texts that are not the symbol's
    double ms = 0;
};

// A picture that gives its own text and a stray one has read set and one entry in wrong. A nonzero
// status leaves both as they start, but the time is still recorded.
Reading ReadOnce(const GreyImage& image, const std::string& symbology, const std::string& expected)
{
    DecodeResults results;
    Reading r;
    const double start = CpuSeconds();
    const int status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    r.ms = 1000 * (CpuSeconds() - start);
    for (int i = 0; status == 0 && i < results.count; ++i) {
        const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
        // An empty expected text means the picture holds no symbol, so no match is tried and
        // whatever is found counts as wrong.
        if (!expected.empty() && (BarvexTextMatches(text, expected) || LinearTextMatches(symbology, text, expected)))
            r.read = true;
        else
            r.wrong.push_back(text);
    }
    return r;
}

// Per group: pictures, pictures read in every setting and in some setting,
// pictures with a wrong text in some setting, wrong texts over all settings.
struct Counts {
    int pictures = 0, readAll = 0, readAny = 0, wrongPictures = 0, wrongTexts = 0;
    int zxingRead = 0, zxingWrong = 0;
    std::vector<double> barvexMs, zxingMs;  // Barvex: the slowest setting per picture
};

void PrintCounts(const std::string& label, const Counts& c)
{
    // Takes its vector by value, so sorting leaves the caller's order alone. With an even count it
    // gives the upper middle value: 2, 4, 6, 8 gives 6.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("%-28s %6d %8d %8d %8d %8d   %6d %6d  %8.2f %8.2f\n", label.c_str(), c.pictures, c.readAll, c.readAny,
                c.wrongPictures, c.wrongTexts, c.zxingRead, c.zxingWrong, median(c.barvexMs), median(c.zxingMs));
}

void PrintHeader()
{
    std::printf("%-28s %6s %8s %8s %8s %8s   %6s %6s  %8s %8s\n", "group", "pics", "B read12", "B read1", "B wrongP",
                "B wrongT", "Z read", "Z wrng", "B ms max", "Z ms");
}

// readAll is folded with "and", readAny with "or", so they must start as true and false; the other
// way round neither could ever change.
struct PictureTally {
    bool readAll = true, readAny = false;
    int wrongTexts = 0;
    double slowest = 0;
    std::string firstWrong;
    std::string firstWrongSetting;
};

PictureTally ReadInTwelve(const GreyImage& image, const std::string& symbology, const std::string& expected)
{
    PictureTally t;
    for (const ReaderSetting& s : TwelveSettings()) {
        ConnectWith(s);
        const Reading r = ReadOnce(image, symbology, expected);
        t.readAll = t.readAll && r.read;
        t.readAny = t.readAny || r.read;
        t.slowest = std::max(t.slowest, r.ms);
        // Keeps one wrong text with its setting as the example to print; the count below still
        // takes in the others.
        if (!r.wrong.empty() && t.firstWrong.empty()) {
            t.firstWrong = r.wrong.front();
            t.firstWrongSetting = SettingName(s);
        }
        // Adds texts, not settings: two wrong texts in each of three settings add 6.
        t.wrongTexts += static_cast<int>(r.wrong.size());
    }
    return t;
}

// The peer is run in here, so calling this twice for one picture times it twice, while the Barvex
// tally is simply reused.
void AddPicture(Counts& c, const PictureTally& t, const GreyImage& image, const std::string& symbology,
                const std::string& expected)
{
    ++c.pictures;
    c.readAll += t.readAll;
    c.readAny += t.readAny;
    // Counts the picture even if it was also read correctly, which is stricter than the peer's
    // count below.
    c.wrongPictures += t.wrongTexts > 0;
    c.wrongTexts += t.wrongTexts;
    c.barvexMs.push_back(t.slowest);
    const double start = CpuSeconds();
    const std::vector<barvex_test::PeerResult> found = barvex_test::ReadWithPeer(image);
    c.zxingMs.push_back(1000 * (CpuSeconds() - start));
    bool read = false, wrong = false;
    for (const auto& r : found) {
        if (LinearTextMatches(symbology, r.text, expected) || r.text == expected)
            read = true;
        else
            wrong = true;
    }
    c.zxingRead += read;
    // A stray text beside the right one is not held against the peer.
    c.zxingWrong += wrong && !read;
}

GreyImage JpegRoundTrip(const GreyImage& image, int quality)
{
    // The Mat borrows the picture's pixels without copying. Its constructor wants a mutable
    // pointer, hence the const_cast; encoding only reads them.
    const cv::Mat mat(image.height, image.width, CV_8UC1, const_cast<uint8_t*>(image.pixels.data()));
    std::vector<uint8_t> bytes;
    cv::imencode(".jpg", mat, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    const cv::Mat back = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    GreyImage out = image;
    // Copied row by row because a Mat may pad its rows while pixels is packed. If decoding gives
    // an empty Mat, the loop does not run and the picture stays as it was.
    for (int y = 0; y < back.rows; ++y)
        std::copy(back.ptr(y), back.ptr(y) + back.cols, &out.pixels[static_cast<size_t>(y) * out.width]);
    return out;
}

// ---- Slow pictures ----

GreyImage Blank(int width, int height)
{
    GreyImage g;
    g.width = width;
    g.height = height;
    g.pixels.assign(static_cast<size_t>(width) * height, 0);
    return g;
}

// Calls value row by row from the left, so a value that draws random numbers gives the same
// picture on each run. It must return int, or std::clamp cannot deduce one type.
template <typename F>
GreyImage Painted(int width, int height, F value)
{
    GreyImage g = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            g.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(value(x, y), 0, 255));
    return g;
}

struct SlowPicture {
    std::string name;
    GreyImage image;
};

std::vector<SlowPicture> SlowPictures()
{
    // One fixed-seed generator serves all the noisy pictures in turn, so adding or moving one
    // changes the noise of those after it.
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> byte(0, 255);
    std::normal_distribution<double> grain(0.0, 12.0);
    std::vector<SlowPicture> v;
    const double turn = 0.3;  // radians
    const double c = std::cos(turn), s = std::sin(turn);
    v.push_back({"turned checkerboard 1920x1080", Painted(1920, 1080, [&](int x, int y) {
                     // floor keeps the squares even across zero. At (20, 0) u is 1 and w is
                     // floor(-0.49) = -1, an even sum and so dark; plain truncation would make w 0
                     // and the square light.
                     const int u = static_cast<int>(std::floor((c * x + s * y) / 12.0));
                     const int w = static_cast<int>(std::floor((-s * x + c * y) / 12.0));
                     return ((u + w) & 1) ? 230 : 25;
                 })});
    v.push_back({"noisy rings 1920x1080", Painted(1920, 1080, [&](int x, int y) {
                     const double r = std::hypot(x - 960.0, y - 540.0);
                     return static_cast<int>((std::fmod(r, 10.0) < 5 ? 40 : 210) + grain(rng));
                 })});
    v.push_back({"circles 4000x3000", Painted(4000, 3000, [&](int x, int y) {
                     // Repeats a set of rings in each 400 px tile, centred at 200, with 8 px dark
                     // and 8 px light.
                     const double r = std::hypot(std::fmod(x, 400.0) - 200, std::fmod(y, 400.0) - 200);
                     return std::fmod(r, 16.0) < 8 ? 30 : 220;
                 })});
    v.push_back({"noise 640x480", Painted(640, 480, [&](int, int) { return byte(rng); })});
    v.push_back({"noise 641x480", Painted(641, 480, [&](int, int) { return byte(rng); })});
    v.push_back({"noise 1920x1080", Painted(1920, 1080, [&](int, int) { return byte(rng); })});
    return v;
}

}  // namespace

int RunLinearFaults(int perKind, unsigned seed, const std::string& onlyKind)
{
    using barvex_test::FaultKind;
    std::printf("Linear fault classes, seed %u, %d pictures per class, twelve settings each\n", seed, perKind);
    std::printf(
        "read12: read in all 12 settings; read1: in at least one; wrongP: pictures with a wrong text in\n"
        "some setting; wrongT: wrong texts over all settings; ms: the slowest setting's CPU ms, median\n");
    PrintHeader();
    int wrong = 0;
    for (FaultKind kind :
         {FaultKind::BlurredEanUpc, FaultKind::CutByEdge, FaultKind::CloseCrop, FaultKind::BlurredCodabar}) {
        // A name that matches no kind skips them all, leaving just the header and a return of 0.
        if (!onlyKind.empty() && onlyKind != barvex_test::FaultKindName(kind))
            continue;
        std::map<std::string, Counts> bySymbology;
        Counts all;
        for (int i = 0; i < perKind; ++i) {
            barvex_test::FaultSample f = barvex_test::MakeFaultSample(kind, seed, i);
            // A sample without an image is left out of the counts, so a group's pictures can be
            // fewer than perKind.
            if (f.image.width <= 0)
                continue;
            if (f.jpegQuality > 0)
                f.image = JpegRoundTrip(f.image, f.jpegQuality);
            const std::string name = barvex_test::CorpusName(f.symbology);
            const PictureTally t = ReadInTwelve(f.image, name, f.expected);
            if (t.wrongTexts > 0)
                std::printf("  wrong: %s #%d %s \"%s\" read \"%s\" (%s)\n", barvex_test::FaultKindName(kind), i,
                            name.c_str(), f.expected.c_str(), t.firstWrong.c_str(), t.firstWrongSetting.c_str());
            AddPicture(bySymbology[name], t, f.image, name, f.expected);
            AddPicture(all, t, f.image, name, f.expected);
        }
        for (const auto& [name, c] : bySymbology)
            PrintCounts(std::string(barvex_test::FaultKindName(kind)) + " " + name, c);
        PrintCounts(std::string(barvex_test::FaultKindName(kind)) + " (all)", all);
        wrong += all.wrongTexts;
    }
    // The peer's wrong texts do not affect the result.
    return wrong > 0 ? 1 : 0;
}

int RunSlowPictures(const std::vector<std::string>& files)
{
    std::vector<SlowPicture> pictures = SlowPictures();
    for (const std::string& f : files) {
        SlowPicture p{f, {}};
        if (LoadGrey(f, p.image))
            pictures.push_back(std::move(p));
        else
            std::fprintf(stderr, "%s: not a picture, skipped\n", f.c_str());
    }
    std::printf(
        "Pictures without a symbol: CPU ms of Barvex in its slowest of the twelve settings, of zxing-cpp, "
        "and their ratio (the least of %d reads each)\n",
        kTimingRounds);
    std::printf("%-40s %10s %10s %10s %7s\n", "picture", "B ms max", "B ms dflt", "Z ms", "ratio");
    for (const SlowPicture& p : pictures) {
        // Entry k belongs to setting k of TwelveSettings(). The huge start value gives way to the
        // first real time.
        std::vector<double> barvex(TwelveSettings().size(), 1e9);
        double zxing = 1e9;
        // Each round runs all settings and then the peer, so a passing slowdown of the machine is
        // less likely to fall on one of them alone.
        for (int round = 0; round < kTimingRounds; ++round) {
            for (size_t k = 0; k < barvex.size(); ++k) {
                ConnectWith(TwelveSettings()[k]);
                barvex[k] = std::min(barvex[k], ReadOnce(p.image, "", "").ms);
            }
            const double start = CpuSeconds();
            barvex_test::ReadWithPeer(p.image);
            zxing = std::min(zxing, 1000 * (CpuSeconds() - start));
        }
        double slowest = 0, standard = 0;
        for (size_t k = 0; k < barvex.size(); ++k) {
            const ReaderSetting& s = TwelveSettings()[k];
            // The least time over rounds was taken per setting; now the greatest over settings is
            // wanted. Bests of 4 and 9 ms give 9, and against a peer at 3 ms the ratio is 3.00.
            slowest = std::max(slowest, barvex[k]);
            if (s.mode == 0 && s.readerSet == 3 && s.smooth == 0)
                standard = barvex[k];
        }
        std::printf("%-40s %10.1f %10.1f %10.1f %7.2f\n", p.name.c_str(), slowest, standard, zxing,
                    zxing > 0 ? slowest / zxing : 0.0);
    }
    return 0;
}

}  // namespace barvex_bench
