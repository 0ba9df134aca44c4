/*
 * Builds labelled test pictures: a payload is encoded into a module matrix, rendered under a
 * distortion and stored with the text expected from it. MakeSamples applies one given distortion,
 * while MakeQrPhotoSamples also draws the distortion, pastes the symbol onto a small page and
 * shades the result. Payloads that do not encode are skipped, so both may return fewer samples
 * than asked for. Seeds depend on the sample's index, not on the count, so a longer run begins
 * with the same samples as a shorter one.
 */
#include "corpus.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace barvex_test {

std::vector<Sample> MakeSamples(Symbology s, const Distortion& base, int count)
{
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        Distortion d = base;
        d.seed = base.seed + static_cast<unsigned>(i);
        if (IsLinear(s))
            d.quietZone = std::max(d.quietZone, 10);  // linear symbols need their wider quiet zone
        const std::string payload = SamplePayload(s, i);
        const ModuleMatrix matrix = Encode(s, payload);
        if (!matrix.ok())
            continue;
        samples.push_back(Sample{s, d.name, payload, ExpectedText(s, payload), Render(matrix, d)});
    }
    return samples;
}

// ---- QR photographs ----
namespace {

std::string RandomText(std::mt19937& rng)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789-./:?=&";
    // The distribution includes both ends and sizeof counts the terminating zero, so the last
    // usable index is sizeof - 2.
    std::uniform_int_distribution<int> length(8, 110), pick(0, sizeof kChars - 2);
    std::string s = "https://";
    for (int i = length(rng); i > 0; --i)
        s += kChars[pick(rng)];
    return s;
}

// Light falling off across the picture and towards its corners.
void UnevenLight(GreyImage& image, std::mt19937& rng)
{
    std::uniform_real_distribution<double> amount(0.0, 0.35), angle(0.0, 2 * M_PI), vignette(0.0, 0.3);
    const double a = amount(rng), t = angle(rng), v = vignette(rng);
    const double cx = image.width / 2.0, cy = image.height / 2.0, r2 = cx * cx + cy * cy;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            // The offset from the centre is projected onto direction t and divided by the full
            // diagonal, so ramp stays between 0 and 1 and is 0.5 at the centre.
            const double ramp = 0.5 + (dx * std::cos(t) + dy * std::sin(t)) / (2 * std::sqrt(r2));
            // Both losses multiply. At the extremes, a = 0.35 and v = 0.3 in a corner where ramp
            // is 1 give 0.65 * 0.7 = 0.455, so grey 200 falls to 91.
            const double gain = (1.0 - a * ramp) * (1.0 - v * (dx * dx + dy * dy) / r2);
            uint8_t& p = image.pixels[static_cast<size_t>(y) * image.width + x];
            p = static_cast<uint8_t>(std::clamp(std::lround(p * gain), 0L, 255L));
        }
}

// The symbol somewhere on a small picture of the same paper.
GreyImage OnSmallPicture(const GreyImage& symbol, const Distortion& d, std::mt19937& rng)
{
    std::uniform_int_distribution<int> width(320, 640);
    Distortion paper = d;
    paper.blur = 0;
    // The page grows to hold the symbol, which keeps the upper bounds of x0 and y0 below from
    // going negative.
    const int w = std::max(width(rng), symbol.width), h = std::max(w * 3 / 4, symbol.height);
    GreyImage page = BlankPage(w, h, paper);
    std::uniform_int_distribution<int> x0(0, w - symbol.width), y0(0, h - symbol.height);
    const int ox = x0(rng), oy = y0(rng);
    for (int y = 0; y < symbol.height; ++y)
        std::copy_n(&symbol.pixels[static_cast<size_t>(y) * symbol.width], symbol.width,
                    &page.pixels[static_cast<size_t>(oy + y) * w + ox]);
    // The corners move with the pasted symbol, so they are in page coordinates.
    for (int k = 0; k < 4; ++k) {
        page.corners[k][0] = symbol.corners[k][0] + ox;
        page.corners[k][1] = symbol.corners[k][1] + oy;
    }
    return page;
}

}  // namespace

std::vector<Sample> MakeQrPhotoSamples(int count, unsigned seed)
{
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        std::mt19937 rng(seed + static_cast<unsigned>(i));
        const std::string payload = RandomText(rng);
        const ModuleMatrix matrix = Encode(Symbology::Qr, payload);
        if (!matrix.ok())
            continue;
        std::uniform_real_distribution<double> module(1.6, 3.6), turn(0, 360), tilt(0, 0.35), blur(0.3, 1.3),
            noise(2, 9);
        std::uniform_int_distribution<int> dark(15, 90), light(150, 245);
        Distortion d;
        d.name = "photo";
        d.moduleSize = module(rng);
        d.rotation = turn(rng);
        d.perspective = tilt(rng);
        // Small modules get less blur: at 1.6 pixels the factor is 0.64, so a draw of 1.3 becomes
        // about 0.83. From 2.5 pixels on the draw is used as it is.
        d.blur = blur(rng) * std::min(1.0, d.moduleSize / 2.5);
        d.noise = noise(rng);
        d.dark = dark(rng);
        // Keeps at least 70 grey levels between dark and light: dark 90 with light 150 raises
        // light to 160.
        d.light = std::max(light(rng), d.dark + 70);
        d.margin = 4;
        d.seed = seed * 7919u + static_cast<unsigned>(i);
        GreyImage image = OnSmallPicture(Render(matrix, d), d, rng);
        // Shading comes after pasting, so symbol and page lie under the same light.
        UnevenLight(image, rng);
        samples.push_back(Sample{Symbology::Qr, d.name, payload, ExpectedText(Symbology::Qr, payload), image});
    }
    return samples;
}

// ---- Linear expectations ----

const std::vector<Symbology>& LinearSymbologies()
{
    static const std::vector<Symbology> all = [] {
        std::vector<Symbology> v;
        for (Symbology s : AllSymbologies())
            if (IsLinear(s))
                v.push_back(s);
        return v;
    }();
    return all;
}

// Starts from the zxing-cpp text and alters it for three symbologies. The substr(1) calls need a
// peer text that is not empty, as they drop its first character.
std::string BarvexText(Symbology s, const std::string& payload)
{
    const std::string peer = ExpectedText(s, payload);
    switch (s) {
        case Symbology::Codabar:
            return payload;  // start and stop letters are kept
        case Symbology::UpcE:
            return peer.substr(1);  // number system 0 is not sent
        case Symbology::Ean13:
            return payload[0] == '0' ? peer.substr(1) : peer;  // a leading 0 makes it UPC-A
        default:
            return peer;
    }
}

}  // namespace barvex_test
