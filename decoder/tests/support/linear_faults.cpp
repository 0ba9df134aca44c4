/*
 * Draws linear symbols in conditions that invite misreading, each with the text expected for the
 * whole symbol. MakeFaultSample picks a symbology to suit the fault kind, draws a payload and a
 * distortion, renders the symbol and frames it through Placed, CutByEdge or CloseCrop, which all
 * finish in Window. One generator is passed by reference through these helpers, so the sequence of
 * draws is part of the result: adding, removing or moving a draw changes what later draws of the
 * same sample give.
 */
#include "linear_faults.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "corpus.h"

namespace barvex_test {
namespace {

using Rng = std::mt19937;

double Uniform(Rng& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Both ends are included, unlike Uniform, which leaves out hi when the range is not empty. Table
// lookups therefore pass the last index, not the size.
int Pick(Rng& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::string Digits(Rng& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + Pick(rng, 0, 9));
    return s;
}

// The alphabet must hold at least one character, or the range handed to Pick would be 0 to -1.
std::string Drawn(Rng& rng, const char* alphabet, int count)
{
    const std::string a(alphabet);
    std::string s;
    for (int i = 0; i < count; ++i)
        s += a[static_cast<size_t>(Pick(rng, 0, static_cast<int>(a.size()) - 1))];
    return s;
}

std::string CodabarPayload(Rng& rng)
{
    const char* ends = "ABCD";
    return std::string(1, ends[Pick(rng, 0, 3)]) + Drawn(rng, "0123456789-$:/.+", Pick(rng, 3, 12)) +
           std::string(1, ends[Pick(rng, 0, 3)]);
}

// For EAN-13, UPC-A and EAN-8 the payload stops before the check digit, so EAN-13 gets 12 digits
// of its 13. Interleaved 2 of 5 codes digits in pairs, so its count is twice a draw of 3 to 8,
// giving 6 to 16.
std::string RandomPayload(Symbology s, Rng& rng)
{
    switch (s) {
        case Symbology::Ean13:
            return Digits(rng, 12);
        case Symbology::UpcA:
            return Digits(rng, 11);
        case Symbology::Ean8:
            return Digits(rng, 7);
        case Symbology::UpcE:
            return "0" + Digits(rng, 6);
        case Symbology::Codabar:
            return CodabarPayload(rng);
        case Symbology::Interleaved25:
            return Digits(rng, 2 * Pick(rng, 3, 8));
        case Symbology::Industrial25:
            return Digits(rng, Pick(rng, 4, 14));
        case Symbology::Code39:
            return Drawn(rng, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", Pick(rng, 3, 12));
        case Symbology::Code93:
            return Drawn(rng, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", Pick(rng, 3, 12));
        default:
            return Drawn(rng, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz -", Pick(rng, 3, 16));
    }
}

const std::vector<Symbology>& EveryLinear()
{
    // MakeFaultSample picks from this list by position with a fixed range of 0 to 9. Reordering it
    // changes the samples, and a change in length needs that range changed too.
    static const std::vector<Symbology> all = {
        Symbology::Code128, Symbology::Ean8,          Symbology::Ean13,        Symbology::UpcE,   Symbology::UpcA,
        Symbology::Codabar, Symbology::Interleaved25, Symbology::Industrial25, Symbology::Code39, Symbology::Code93};
    return all;
}

// A window of the rendered picture with its top-left at (x0, y0); beyond the
// rendering lies paper of the same grey and noise.
GreyImage Window(const GreyImage& src, int x0, int y0, int width, int height, const Distortion& d, Rng& rng)
{
    GreyImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // The spread is at least one grey level, so added paper is grainy even where the distortion
    // has no noise.
    std::normal_distribution<double> noise(0.0, std::max(1.0, d.noise));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The offsets may be negative. With x0 = -50, output column 50 shows source column 0,
            // and columns 0 to 49 are filled with paper.
            const int sx = x + x0, sy = y + y0;
            uint8_t& v = out.pixels[static_cast<size_t>(y) * width + x];
            if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)
                v = src.pixels[static_cast<size_t>(sy) * src.width + sx];
            else
                v = static_cast<uint8_t>(std::clamp(std::lround(d.light + noise(rng)), 0L, 255L));
        }
    // Corners follow the window and are not clipped, so those of a cut symbol can lie outside the
    // picture.
    for (int i = 0; i < 4; ++i) {
        out.corners[i][0] = src.corners[i][0] - x0;
        out.corners[i][1] = src.corners[i][1] - y0;
    }
    return out;
}

struct Box {
    double x0, y0, x1, y1;
};

Box SymbolBox(const GreyImage& image)
{
    // Starts inside out, so the first corner sets all four sides. For a turned symbol the result
    // is the upright box around it, which is larger than the symbol itself.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const auto& c : image.corners) {
        b.x0 = std::min(b.x0, c[0]);
        b.y0 = std::min(b.y0, c[1]);
        b.x1 = std::max(b.x1, c[0]);
        b.y1 = std::max(b.y1, c[1]);
    }
    return b;
}

// A picture size below or above the small-picture limit of 640 x 480.
void PictureSize(Rng& rng, int* width, int* height)
{
    static const int sizes[][2] = {{320, 240}, {400, 300}, {480, 640}, {560, 420},  {640, 480},
                                   {641, 480}, {752, 480}, {800, 600}, {1024, 768}, {1280, 720}};
    // The range has to match the ten rows of the table.
    const int i = Pick(rng, 0, 9);
    *width = sizes[i][0];
    *height = sizes[i][1];
}

Distortion Drawing(Rng& rng, double blurModules, double turn)
{
    Distortion d;
    d.moduleSize = Uniform(rng, 1.5, 4.0);
    d.quietZone = 10;
    d.rotation = turn;
    // About one drawing in four gets perspective, and about half get noise below.
    d.perspective = Pick(rng, 0, 3) == 0 ? Uniform(rng, 0.0, 0.1) : 0.0;
    // Callers give blur in modules: 0.5 at 3 pixels per module becomes 1.5 pixels.
    d.blur = blurModules * d.moduleSize;
    d.noise = Pick(rng, 0, 1) ? Uniform(rng, 2.0, 8.0) : 0.0;
    d.dark = Pick(rng, 10, 60);
    d.light = Pick(rng, 190, 240);
    d.margin = 16;
    // The render seed comes from the sample's own generator, which ties the rendering to the
    // sample.
    d.seed = static_cast<unsigned>(rng());
    return d;
}

// The rendering laid whole at a random place of a picture (or cut where it does not fit).
GreyImage Placed(const GreyImage& r, const Distortion& d, Rng& rng)
{
    int width, height;
    PictureSize(rng, &width, &height);
    // A negative offset moves the rendering right. At 200 pixels wide on a 320 picture, x0 runs
    // from -120 to 0 and the left side lands on columns 0 to 120. At 500 wide, x0 runs from 0 to
    // 180 and the window shows a part of the rendering.
    const int x0 = r.width <= width ? -Pick(rng, 0, width - r.width) : Pick(rng, 0, r.width - width);
    const int y0 = r.height <= height ? -Pick(rng, 0, height - r.height) : Pick(rng, 0, r.height - height);
    return Window(r, x0, y0, width, height, d, rng);
}

// The symbol runs past one picture edge by a share of its length; along
// the edge it lies at a random place.
GreyImage CutByEdge(const GreyImage& r, const Distortion& d, Rng& rng)
{
    int width, height;
    PictureSize(rng, &width, &height);
    const Box b = SymbolBox(r);
    const double share = Uniform(rng, 0.05, 0.7);
    const int edge = Pick(rng, 0, 3);  // left, right, top, bottom
    const double bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    double x0, y0;
    if (edge < 2) {
        // For a box from 100 to 300 and a share of 0.25, the left case starts the window at 150
        // and loses 50 pixels. The right case ends it at 250, so x0 is 250 - width.
        x0 = edge == 0 ? b.x0 + share * bw : b.x1 - share * bw - width;
        // Slides the box within the free height. Where the box is taller than the picture the
        // range shrinks to zero, and its top sits on the picture's top edge.
        y0 = b.y0 - Uniform(rng, 0, std::max(0.0, height - bh));
    } else {
        y0 = edge == 2 ? b.y0 + share * bh : b.y1 - share * bh - height;
        x0 = b.x0 - Uniform(rng, 0, std::max(0.0, width - bw));
    }
    return Window(r, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), width, height, d, rng);
}

// The picture is the symbol and 0 to 3 modules around it.
GreyImage CloseCrop(const GreyImage& r, const Distortion& d, Rng& rng)
{
    const Box b = SymbolBox(r);
    const double m = d.moduleSize;
    // Floor here and ceil below round outwards, so rounding cannot trim the symbol's box. The four
    // margins are drawn separately and need not match.
    const int x0 = static_cast<int>(std::floor(b.x0 - Uniform(rng, 0, 3) * m));
    const int y0 = static_cast<int>(std::floor(b.y0 - Uniform(rng, 0, 3) * m));
    const int x1 = static_cast<int>(std::ceil(b.x1 + Uniform(rng, 0, 3) * m));
    const int y1 = static_cast<int>(std::ceil(b.y1 + Uniform(rng, 0, 3) * m));
    return Window(r, x0, y0, std::max(8, x1 - x0), std::max(8, y1 - y0), d, rng);
}

}  // namespace

const char* FaultKindName(FaultKind kind)
{
    switch (kind) {
        case FaultKind::BlurredEanUpc:
            return "blurred EAN/UPC";
        case FaultKind::CutByEdge:
            return "cut by an edge";
        case FaultKind::CloseCrop:
            return "close crop";
        case FaultKind::BlurredCodabar:
            return "blurred Codabar";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const char* CorpusName(Symbology s)
{
    switch (s) {
        case Symbology::Code128:
            return "code128";
        case Symbology::Ean8:
            return "ean8";
        case Symbology::Ean13:
            return "ean13";
        case Symbology::UpcE:
            return "upce";
        case Symbology::UpcA:
            return "upca";
        case Symbology::Codabar:
            return "codabar";
        case Symbology::Interleaved25:
            return "itf";
        case Symbology::Industrial25:
            return "ind2of5";
        case Symbology::Code39:
            return "code39";
        case Symbology::Code93:
            return "code93";
        default:
            return "other";
    }
}

FaultSample MakeFaultSample(FaultKind kind, unsigned seed, int index)
{
    // The kind is not part of the seed, so the same seed and index start every kind from the same
    // generator state. The arithmetic is unsigned and wraps on overflow.
    Rng rng(seed * 1000003u + static_cast<unsigned>(index));
    FaultSample f;
    f.kind = kind;
    static const Symbology eanUpc[] = {Symbology::Ean13, Symbology::UpcA, Symbology::Ean8};
    switch (kind) {
        case FaultKind::BlurredEanUpc:
            f.symbology = eanUpc[Pick(rng, 0, 2)];
            break;
        case FaultKind::BlurredCodabar:
            f.symbology = Symbology::Codabar;
            break;
        default:
            f.symbology = EveryLinear()[static_cast<size_t>(Pick(rng, 0, 9))];
    }
    // A payload that does not encode is replaced by a fresh one, up to four times in all, while
    // the symbology stays. The first that encodes returns from inside the loop.
    for (int attempt = 0; attempt < 4; ++attempt) {
        f.payload = RandomPayload(f.symbology, rng);
        const ModuleMatrix m = Encode(f.symbology, f.payload);
        if (!m.ok())
            continue;
        const bool blurred = kind == FaultKind::BlurredEanUpc || kind == FaultKind::BlurredCodabar;
        const double blurModules = kind == FaultKind::BlurredEanUpc    ? Uniform(rng, 0.4, 0.6)
                                   : kind == FaultKind::BlurredCodabar ? Uniform(rng, 0.2, 0.6)
                                                                       : Uniform(rng, 0.0, 0.3);
        // Blurred kinds lie within 10 degrees of level, so blur is their main difficulty. The
        // others take one of four quarter turns, give or take 5 degrees.
        const double turn = blurred ? Uniform(rng, -10, 10) : 90.0 * Pick(rng, 0, 3) + Uniform(rng, -5, 5);
        const Distortion d = Drawing(rng, blurModules, turn);
        const GreyImage r = Render(m, d);
        f.expected = BarvexText(f.symbology, f.payload);
        // The coin and the quality are drawn only for blurred kinds. The quality is just recorded
        // here; the pixels stay as rendered.
        f.jpegQuality = blurred && Pick(rng, 0, 1) ? Pick(rng, 40, 90) : 0;
        f.image = kind == FaultKind::CutByEdge   ? CutByEdge(r, d, rng)
                  : kind == FaultKind::CloseCrop ? CloseCrop(r, d, rng)
                                                 : Placed(r, d, rng);
        return f;
    }
    // After four failures the sample keeps its last payload but has an empty expected text and an
    // image never filled in, so callers can tell it from a drawn one.
    return f;
}

}  // namespace barvex_test
