// Print-like linear pictures: what real shelves and cartons do to bars that
// the plain renderer does not. Labels wrapped on a can (foreshortened
// modules towards its sides, bent bars, Lambert shading across the can, a
// gloss band along the bars and a gradient along them, low contrast); EAN
// and UPC with 1 to 2 pixel modules under blur; ITF-14 with ink spread;
// Codabar and Code 39 printed with a wide/narrow ratio near 2. About half of
// every kind is stored as JPEG at quality 40 to 80. Fixed seeds.
#include <zint.h>

#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "decoder_bench.h"
#include "symbols.h"

namespace fs = std::filesystem;
using barvex_test::ModuleMatrix;

namespace barvex_bench {
namespace {

constexpr double kPi = 3.14159265358979323846;

// How one picture is printed and photographed.
struct Print {
    double module = 2.5;   // pixels per narrow module at the label's centre
    double wideRatio = 0;  // wide/narrow symbologies: width of a wide element (0: as encoded)
    double inkSpread = 0;  // modules added to every bar
    double wrapAngle = 0;  // degrees from the can's front to the label's ends (0: flat)
    double bend = 0;       // modules the bars' ends stand off their middle
    double rotation = 0;   // degrees
    int ink = 30, paper = 225;
    double shadeAcross = 0;    // Lambert shading on the can (0: none, 1: full)
    double gradientAlong = 0;  // share of light lost from the bars' top to their bottom
    double gloss = 0;          // grey added at the gloss band's peak
    double glossAt = 0;        // band position, -1..1 across the symbol
    double blur = 0;           // Gaussian sigma, pixels
    double noise = 0;          // grey levels
    int jpegQuality = 0;       // 0: PNG
};

// Bars of the symbol as intervals in modules, left to right, with the
// wide elements re-sized to the print's ratio and the ink spread added.
std::vector<std::pair<double, double>> BarIntervals(const ModuleMatrix& m, const Print& p, double* totalModules)
{
    std::vector<std::pair<int, bool>> runs;  // length, dark
    for (int c = 0; c < m.columns; ++c) {
        const bool dark = m.at(c, 0);
        if (runs.empty() || runs.back().second != dark)
            runs.push_back({0, dark});
        ++runs.back().first;
    }
    int narrow = m.columns;
    for (const auto& r : runs)
        narrow = std::min(narrow, r.first);
    std::vector<std::pair<double, double>> bars;
    double x = 0;
    for (const auto& [length, dark] : runs) {
        const double w = p.wideRatio > 0 ? (length > narrow ? p.wideRatio : 1.0) : double(length) / narrow;
        if (dark)
            bars.push_back({x - p.inkSpread / 2, x + w + p.inkSpread / 2});
        x += w;
    }
    *totalModules = x;
    return bars;
}

bool InBar(const std::vector<std::pair<double, double>>& bars, double t)
{
    auto it = std::upper_bound(bars.begin(), bars.end(), t,
                               [](double v, const std::pair<double, double>& b) { return v < b.second; });
    return it != bars.end() && it->first <= t;
}

// Renders the symbol's single row: 10 modules of quiet zone, bars a third of
// the symbol's width high (at least 40 modules), the can's grey around the label.
cv::Mat RenderPrint(const ModuleMatrix& m, const Print& p, unsigned seed)
{
    double modules = 0;
    const std::vector<std::pair<double, double>> bars = BarIntervals(m, p, &modules);
    const double quiet = 10, labelModules = modules + 2 * quiet;
    const double barModules = std::max(40.0, modules / 3);
    const double halfArc = labelModules * p.module / 2;  // label half-width on the can, pixels
    const double wrap = p.wrapAngle * kPi / 180;
    const double radius = wrap > 0 ? halfArc / wrap : 0;
    const double halfWidth = wrap > 0 ? radius * std::sin(wrap) : halfArc;
    const double halfHeight = (barModules / 2 + 6) * p.module;
    const double bendPx = p.bend * p.module;
    const double turn = p.rotation * kPi / 180, c = std::cos(turn), s = std::sin(turn);
    const double boxW = 2 * (halfWidth + bendPx) + 12, boxH = 2 * halfHeight + 12;
    const int width = static_cast<int>(std::abs(c) * boxW + std::abs(s) * boxH);
    const int height = static_cast<int>(std::abs(s) * boxW + std::abs(c) * boxH);
    const double cx = width / 2.0, cy = height / 2.0;
    const double glossWidth = 0.12 * halfWidth;
    cv::Mat out(height, width, CV_8UC1);
    constexpr int kSuper = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const double px = x + (sx + 0.5) / kSuper - cx, py = y + (sy + 0.5) / kSuper - cy;
                    const double lx = c * px + s * py, ly = -s * px + c * py;  // label frame, pixels
                    const double along = ly / halfHeight;                      // -1..1 over the label's height
                    const double bx = lx - bendPx * along * along;
                    double value = 110;  // the can around the label
                    double angle = 0;
                    if (std::abs(bx) < halfWidth && std::abs(along) < 1) {
                        angle = wrap > 0 ? std::asin(bx / radius) : 0;
                        const double arc = wrap > 0 ? radius * angle : bx;
                        const double t = arc / p.module + labelModules / 2 - quiet;  // modules from the first bar
                        const bool dark = std::abs(ly) < barModules * p.module / 2 && InBar(bars, t);
                        value = dark ? p.ink : p.paper;
                    }
                    const double shade = 1 - p.shadeAcross * (1 - std::cos(angle));
                    const double gradient = 1 - p.gradientAlong * (along + 1) / 2;
                    const double g = (bx / halfWidth - p.glossAt) * halfWidth / glossWidth;
                    sum += value * shade * gradient + p.gloss * std::exp(-g * g);
                }
            out.at<uint8_t>(y, x) = cv::saturate_cast<uint8_t>(sum / (kSuper * kSuper));
        }
    if (p.blur > 0)
        cv::GaussianBlur(out, out, cv::Size(0, 0), p.blur);
    if (p.noise > 0) {
        cv::Mat noise(out.size(), CV_16SC1);
        cv::RNG rng(seed);
        rng.fill(noise, cv::RNG::NORMAL, 0, p.noise);
        cv::Mat wide;
        out.convertTo(wide, CV_16SC1);
        wide += noise;
        wide.convertTo(out, CV_8UC1);
    }
    return out;
}

struct Kind {
    const char* name;
    std::vector<std::string> symbologies;  // corpus names
};

// ITF-14's payload of 13 digits and its check digit.
std::string Gtin14(const std::string& digits13)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (digits13[12 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return digits13 + char('0' + (10 - sum % 10) % 10);
}

// The symbol and the text a reader should report (as the corpus index keeps it).
bool EncodeFor(const std::string& symbology, int index, ModuleMatrix& m, std::string& text)
{
    using barvex_test::Symbology;
    const auto plain = [&](Symbology s) {
        const std::string payload = barvex_test::SamplePayload(s, index);
        m = barvex_test::Encode(s, payload);
        text = barvex_test::ExpectedText(s, payload);
    };
    if (symbology == "upca")
        plain(Symbology::UpcA);
    else if (symbology == "upce")
        plain(Symbology::UpcE);
    else if (symbology == "ean13")
        plain(Symbology::Ean13);
    else if (symbology == "ean8")
        plain(Symbology::Ean8);
    else if (symbology == "codabar")
        plain(Symbology::Codabar);
    else if (symbology == "code39")
        plain(Symbology::Code39);
    else if (symbology == "itf") {
        const std::string digits = std::to_string(1000000000000LL + (index * 7919LL * 104729) % 9000000000000LL);
        m = barvex_test::EncodeWithZint(BARCODE_ITF14, digits, 0);
        text = Gtin14(digits);
    } else
        return false;
    return m.ok();
}

// The print of picture i of a kind: each kind's own faults drawn from the seed.
Print PrintFor(const std::string& kind, std::mt19937& rng)
{
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    Print p;
    p.rotation = uniform(-6, 6);
    p.noise = uniform(1, 4);
    if (kind == "can") {
        p.module = uniform(1.8, 3.2);
        p.wrapAngle = uniform(35, 65);
        p.bend = uniform(0, 2);
        p.ink = static_cast<int>(uniform(60, 110));
        p.paper = static_cast<int>(uniform(150, 200));
        p.shadeAcross = uniform(0.2, 0.5);
        p.gradientAlong = uniform(0.1, 0.4);
        p.gloss = uniform(30, 90);
        p.glossAt = uniform(-0.7, 0.7);
        p.blur = uniform(0.4, 1.0);
    } else if (kind == "small-blur") {
        p.module = uniform(1.0, 2.0);
        p.blur = p.module * uniform(0.35, 0.6);
        p.ink = static_cast<int>(uniform(30, 80));
        p.paper = static_cast<int>(uniform(180, 230));
        p.rotation = uniform(-3, 3);
    } else if (kind == "ink-spread") {
        p.module = uniform(2.0, 3.5);
        p.inkSpread = uniform(0.2, 0.4);
        p.blur = uniform(0.5, 1.0);
        p.ink = static_cast<int>(uniform(40, 90));
        p.paper = static_cast<int>(uniform(150, 210));  // brown carton board
    } else {                                            // ratio-2
        p.module = uniform(1.5, 3.0);
        p.wideRatio = uniform(2.0, 2.2);
        p.inkSpread = uniform(0, 0.15);
        p.blur = uniform(0.4, 0.9);
    }
    p.jpegQuality = uniform(0, 1) < 0.5 ? static_cast<int>(uniform(40, 80)) : 0;
    return p;
}

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"can", {"upca", "upce", "ean13"}},
        {"small-blur", {"ean13", "upca", "ean8", "upce"}},
        {"ink-spread", {"itf"}},
        {"ratio-2", {"codabar", "code39"}},
    };
    return kinds;
}

}  // namespace

int WritePrintLikeCorpus(const std::string& folder, int perCell, unsigned firstSeed)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "bench_decoder: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    QJsonArray index;
    unsigned seed = firstSeed;
    for (const Kind& kind : Kinds())
        for (const std::string& symbology : kind.symbologies)
            for (int i = 0; i < perCell; ++i, ++seed) {
                ModuleMatrix m;
                std::string text;
                if (!EncodeFor(symbology, static_cast<int>(seed), m, text))
                    continue;
                std::mt19937 rng(seed);
                const Print p = PrintFor(kind.name, rng);
                const cv::Mat picture = RenderPrint(m, p, seed);
                const std::string file = std::string(kind.name) + "_" + symbology + "_" + std::to_string(i) +
                                         (p.jpegQuality > 0 ? ".jpg" : ".png");
                const std::vector<int> params = {cv::IMWRITE_JPEG_QUALITY, p.jpegQuality};
                if (!cv::imwrite((fs::path(folder) / file).string(), picture,
                                 p.jpegQuality > 0 ? params : std::vector<int>{})) {
                    std::fprintf(stderr, "bench_decoder: %s could not be written\n", file.c_str());
                    return 2;
                }
                index.append(QJsonObject{{"file", QString::fromStdString(file)},
                                         {"symbology", QString::fromStdString(symbology)},
                                         {"text", QString::fromStdString(text)},
                                         {"distortion", kind.name}});
            }
    QSaveFile out(QString::fromStdString((fs::path(folder) / "index.json").string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(index).toJson()) < 0 || !out.commit()) {
        std::fprintf(stderr, "bench_decoder: index.json in %s could not be written\n", folder.c_str());
        return 2;
    }
    std::printf("%d pictures written to %s\n", static_cast<int>(index.size()), folder.c_str());
    return 0;
}

}  // namespace barvex_bench
