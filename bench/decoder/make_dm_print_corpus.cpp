// Writes a folder of print-like Data Matrix pictures for bench_decoder --corpus: symbols as a camera sees them on
// paper, cropped close, in four groups: strong perspective (a page leaning 35 to 60 degrees back from the camera),
// 2 px and 3 px modules under a blur spot half to a whole module across (Gaussian sigma a quarter to half a
// module), and JPEG. Ink and paper greys, light falling off across the picture, noise and the crop vary with the
// seed: a run with the same seed writes the same folder, another seed a fresh one.
// Usage: make_dm_print_corpus DIR [pictures per group, default 25] [seed, default 7321]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "dm_symbols.h"
#include "symbols.h"

namespace fs = std::filesystem;
using barvex_test::ModuleMatrix;

namespace {

constexpr unsigned kDefaultSeed = 7321;
constexpr int kSupersample = 4;

struct Group {
    const char* name;
    double moduleMin, moduleMax;  // pixels per module
    double tiltMin, tiltMax;      // degrees the page leans back from facing the camera
    double blurMin, blurMax;      // Gaussian sigma in modules
    int jpegMin, jpegMax;         // JPEG quality; 0: PNG
};

const Group kGroups[] = {
    {"strong perspective", 3.0, 5.0, 35, 60, 0.1, 0.25, 0, 0},
    {"2 px blur", 2.0, 2.4, 0, 20, 0.25, 0.5, 0, 0},
    {"3 px blur", 2.8, 3.2, 0, 20, 0.25, 0.5, 0, 0},
    {"jpeg", 2.0, 4.0, 0, 40, 0.1, 0.3, 35, 80},
};

// libdmtx size indices: squares 10x10 to 48x48 and the six rectangles.
const int kSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 24, 25, 26, 27, 28, 29};
// Data codewords of those sizes.
const int kDataCodewords[] = {3, 5, 8, 12, 18, 22, 30, 36, 44, 62, 86, 114, 5, 10, 16, 22, 32, 49};

struct Rng {
    std::mt19937 engine;
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine); }
    int below(int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); }
};

// The longest letters-and-digits text of up to the size's data codewords that libdmtx fits.
ModuleMatrix Encode(int sizeSlot, Rng& rng, std::string* payload)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -.";
    std::string text;
    for (int i = 0; i < kDataCodewords[sizeSlot]; ++i)
        text += kAlphabet[rng.below(static_cast<int>(sizeof kAlphabet) - 1)];
    while (!text.empty()) {
        const ModuleMatrix m = barvex_test::EncodeDmtx(text, kSizes[sizeSlot], barvex_test::DmScheme::Ascii);
        if (m.ok()) {
            *payload = text;
            return m;
        }
        text.pop_back();
    }
    return ModuleMatrix{};
}

// The symbol's plane (quiet zone of `quiet` modules) seen by a pinhole camera
// after the page is turned by `turn` in its plane and leaned by `tilt`
// about an axis in it at `axis`; corners in pixels with modules of about
// `module` pixels in the middle.
std::vector<cv::Point2f> Corners(double planeW, double planeH, double module, double turn, double tilt, double axis,
                                 double distance)
{
    std::vector<cv::Point2f> out;
    const double ct = std::cos(turn), st = std::sin(turn), ca = std::cos(axis), sa = std::sin(axis);
    const double cl = std::cos(tilt), sl = std::sin(tilt);
    const double side = std::max(planeW, planeH);
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {planeW, 0.0}, {planeW, planeH}, {0.0, planeH}}) {
        // Centred, turned in the page.
        double x = (u - planeW / 2) * ct - (v - planeH / 2) * st, y = (u - planeW / 2) * st + (v - planeH / 2) * ct;
        // Leaned about the axis through the centre: the part across the axis gains depth.
        const double along = x * ca + y * sa, across = -x * sa + y * ca;
        const double z = across * sl, acrossFlat = across * cl;
        x = along * ca - acrossFlat * sa;
        y = along * sa + acrossFlat * ca;
        const double scale = distance * side / (distance * side + z);
        out.emplace_back(static_cast<float>(x * scale * module), static_cast<float>(y * scale * module));
    }
    return out;
}

cv::Mat Picture(const ModuleMatrix& m, const Group& g, Rng& rng)
{
    const int quiet = 1 + rng.below(2);
    const double module = rng.uniform(g.moduleMin, g.moduleMax);
    const double tilt = rng.uniform(g.tiltMin, g.tiltMax) * M_PI / 180;
    const double turn = rng.uniform(0, 2 * M_PI), axis = rng.uniform(0, M_PI);
    const double distance = rng.uniform(1.2, 3.0);  // camera distance in symbol sides: the nearer, the stronger
    const double planeW = m.columns + 2.0 * quiet, planeH = m.rows + 2.0 * quiet;
    std::vector<cv::Point2f> dst = Corners(planeW, planeH, module, turn, tilt, axis, distance);
    // A close crop: a few pixels of paper beyond the quiet zone.
    const int margin = 1 + rng.below(static_cast<int>(3 * module));
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const cv::Point2f& p : dst) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int width = static_cast<int>(std::ceil(maxX - minX)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(maxY - minY)) + 2 * margin;
    for (cv::Point2f& p : dst)
        p = cv::Point2f((p.x - minX + margin) * kSupersample, (p.y - minY + margin) * kSupersample);
    // The upright plane at 8 px per module, warped at four times the size and averaged down.
    constexpr int kPlaneModule = 8;
    cv::Mat plane(static_cast<int>(planeH) * kPlaneModule, static_cast<int>(planeW) * kPlaneModule, CV_32F,
                  cv::Scalar(1.0f));
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c)
            if (m.at(c, r))
                plane(cv::Rect((c + quiet) * kPlaneModule, (r + quiet) * kPlaneModule, kPlaneModule, kPlaneModule))
                    .setTo(0.0f);
    const std::vector<cv::Point2f> src = {{0, 0},
                                          {static_cast<float>(plane.cols), 0},
                                          {static_cast<float>(plane.cols), static_cast<float>(plane.rows)},
                                          {0, static_cast<float>(plane.rows)}};
    cv::Mat big, cover;
    cv::warpPerspective(plane, big, cv::getPerspectiveTransform(src, dst),
                        cv::Size(width * kSupersample, height * kSupersample), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(1.0f));
    cv::resize(big, cover, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    const double sigma = rng.uniform(g.blurMin, g.blurMax) * module;
    cv::GaussianBlur(cover, cover, cv::Size(0, 0), sigma);
    // Ink and paper, light falling off across the picture, sensor noise.
    const double ink = rng.uniform(15, 90), paper = rng.uniform(170, 240), falloff = rng.uniform(0, 0.25);
    const double lightAngle = rng.uniform(0, 2 * M_PI), noise = rng.uniform(1, 5);
    std::normal_distribution<double> grain(0, noise);
    cv::Mat out(height, width, CV_8U);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double t = ((x - width / 2.0) * std::cos(lightAngle) + (y - height / 2.0) * std::sin(lightAngle)) /
                             std::max(width, height);
            const double light = 1 - falloff * (t + 0.5);
            const double v = (ink + (paper - ink) * cover.at<float>(y, x)) * light + grain(rng.engine);
            out.at<uint8_t>(y, x) = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: make_dm_print_corpus DIR [pictures per group, default 25] [seed]\n";
    const std::string firstArgument = argc > 1 ? argv[1] : "";
    if (firstArgument == "--help" || firstArgument == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2 || argc > 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path dir = argv[1];
    const int perGroup = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
    fs::create_directories(dir / "datamatrix");
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : kDefaultSeed;
    Rng rng{std::mt19937(seed)};
    std::ofstream index(dir / "index.json");
    index << "[\n";
    bool first = true;
    for (const Group& g : kGroups)
        for (int i = 0; i < perGroup; ++i) {
            std::string payload;
            const int sizeSlot = rng.below(static_cast<int>(sizeof kSizes / sizeof kSizes[0]));
            const ModuleMatrix m = Encode(sizeSlot, rng, &payload);
            if (!m.ok())
                continue;
            const cv::Mat picture = Picture(m, g, rng);
            std::string name = std::string(g.name) + "-" + std::to_string(i);
            std::replace(name.begin(), name.end(), ' ', '_');
            const int quality = g.jpegMax > 0 ? g.jpegMin + rng.below(g.jpegMax - g.jpegMin + 1) : 0;
            const std::string file = "datamatrix/" + name + (quality > 0 ? ".jpg" : ".png");
            const std::vector<int> params =
                quality > 0 ? std::vector<int>{cv::IMWRITE_JPEG_QUALITY, quality} : std::vector<int>{};
            if (!cv::imwrite((dir / file).string(), picture, params)) {
                std::fprintf(stderr, "make_dm_print_corpus: could not write %s\n", file.c_str());
                return 1;
            }
            index << (first ? "" : ",\n") << R"(  {"file": ")" << file << R"(", "symbology": "datamatrix", "text": ")"
                  << payload << R"(", "distortion": ")" << g.name << "\"}";
            first = false;
        }
    index << "\n]\n";
    return index ? 0 : 1;
}
