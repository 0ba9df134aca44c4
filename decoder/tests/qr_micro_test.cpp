// Micro QR symbols from image to text: never read with the library's
// defaults, and read through the internal switch on pictures of both
// independent encoders' symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "barvex.h"
#include "corpus.h"
#include "micro_qr.h"
#include "qr_micro.h"

using namespace barvex_test;

namespace {

struct Read {
    int status = -1;
    std::vector<std::string> texts;
    DecodeResults results;
};

// Connects (which turns Micro QR off), then switches it on when asked.
Read decode(const GreyImage& image, bool microQr = true, bool reconnect = true)
{
    Read r;
    if (reconnect) {
        int block = 0;
        decConnect(&block);
        setParameter(0, 1, 20, 0, 0);  // QR reader only
        if (microQr)
            barvex::SetMicroQrEnabled(1);
    }
    r.status = decDecodeImage(image.width, image.height, image.pixels.data(), &r.results);
    for (int i = 0; r.status == 0 && i < r.results.count; ++i)
        r.texts.emplace_back(reinterpret_cast<const char*>(r.results.text[i]), r.results.length[i]);
    return r;
}

const MicroQrKind& kind(int version, char level, const char* encoder = "qrencode")
{
    for (const MicroQrKind& k : MicroQrKinds())
        if (k.version == version && k.level == level && std::string(k.encoder) == encoder)
            return k;
    return MicroQrKinds().front();
}

Distortion plain(double moduleSize = 4)
{
    Distortion d;
    d.moduleSize = moduleSize;
    d.quietZone = 2;
    return d;
}

// Every reported corner lies within `slack` pixels of a different corner module of the picture.
void expectCornersOnTheSymbol(const DecodeResults& r, const GreyImage& image, int modules, double moduleSize)
{
    const double slack = 1.5 * moduleSize;
    bool used[4] = {};
    for (int k = 0; k < 4; ++k) {
        const double x = r.corners[0][2 * k], y = r.corners[0][2 * k + 1];
        bool near = false;
        for (int c = 0; c < 4 && !near; ++c) {
            // The centre of the corner module: half a module in from the picture's corner.
            const double cx = image.corners[c][0] + (c % 2 ? -0.5 : 0.5) * moduleSize;
            const double cy = image.corners[c][1] + (c / 2 ? -0.5 : 0.5) * moduleSize;
            if (!used[c] && std::hypot(x - cx, y - cy) <= slack)
                near = used[c] = true;
        }
        EXPECT_TRUE(near) << "corner " << k << " at " << x << "," << y << " of a " << modules << "-module symbol";
    }
}

}  // namespace

TEST(MicroQr, NeverReadWithTheLibraryDefaultsAndOffAgainAfterReconnecting)
{
    const std::string payload = "MICRO42";
    const GreyImage image = Render(EncodeMicroQr(kind(3, 'L'), payload), plain());
    EXPECT_EQ(decode(image, false).status, BARVEX_DECODE_NONE);
    const Read on = decode(image, true);
    ASSERT_EQ(on.status, BARVEX_DECODE_FOUND);
    EXPECT_EQ(on.texts, std::vector<std::string>{payload});
    EXPECT_EQ(on.results.type[0], BARVEX_TYPE_QR);
    int block = 0;
    decConnect(&block);
    EXPECT_EQ(decode(image, false, false).status, BARVEX_DECODE_NONE);
}

TEST(MicroQr, QrSymbolsReadTheSameWithTheSwitchOn)
{
    for (const Sample& s : MakeSamples(Symbology::Qr, StandardDistortions()[0], 3)) {
        const Read r = decode(s.image);
        EXPECT_EQ(r.texts, std::vector<std::string>{s.expected});
    }
}

TEST(MicroQr, EveryVersionAndLevelOfBothEncodersWithItsCorners)
{
    for (const MicroQrKind& k : MicroQrKinds())
        for (int i = 0; i < 3; ++i) {
            const std::string payload = MicroQrPayload(k, i);
            const ModuleMatrix m = EncodeMicroQr(k, payload);
            ASSERT_TRUE(m.ok()) << KindName(k) << " refused " << payload;
            ASSERT_EQ(m.columns, 9 + 2 * k.version) << KindName(k);
            const GreyImage image = Render(m, plain());
            const Read r = decode(image);
            ASSERT_EQ(r.texts, std::vector<std::string>{payload}) << KindName(k);
            expectCornersOnTheSymbol(r.results, image, m.columns, 4);
        }
}

// Crisp symbols with black modules (grey 0, which is also what a point
// outside the picture samples as), 3 to 8 px a module, every version: read.
TEST(MicroQr, CrispBlackSymbolsAreRead)
{
    for (const MicroQrKind& k : MicroQrKinds())
        for (double moduleSize : {3.0, 6.0, 8.0}) {
            const std::string payload = MicroQrPayload(k, 1);
            Distortion d = plain(moduleSize);
            d.dark = 0;
            d.light = 255;
            const Read r = decode(Render(EncodeMicroQr(k, payload), d));
            EXPECT_EQ(r.texts, std::vector<std::string>{payload}) << KindName(k) << " at " << moduleSize << " px";
        }
}

// Turned at any angle, 2 to 8 pixels a module, perspective, blur, noise,
// low contrast and camera frames: nearly all read (an M1 symbol, having no
// error correction, may fall to one bad module). The hard ones may be
// missed, but no picture ever gives a wrong text.
TEST(MicroQr, DistortedPicturesAreReadAndNeverMisread)
{
    int pictures = 0, read = 0;
    std::string missed;
    for (const MicroQrDistortion& d : MicroQrDistortions())
        for (const MicroQrKind& k : MicroQrKinds()) {
            const int index = int(&k - &MicroQrKinds()[0]);
            const std::string payload = MicroQrPayload(k, index);
            const Read r = decode(RenderMicroQr(EncodeMicroQr(k, payload), d, index));
            for (const std::string& t : r.texts)
                EXPECT_EQ(t, payload) << KindName(k) << " / " << d.distortion.name;
            if (d.hard)
                continue;
            ++pictures;
            if (r.texts.size() == 1 && r.texts[0] == payload)
                ++read;
            else
                missed += KindName(k) + " / " + d.distortion.name + "; ";
        }
    EXPECT_GE(read, pictures - pictures / 50) << "missed: " << missed;
}

// Module noise around a real finder and real timing patterns: the format,
// the timing and the error correction must keep every such grid from
// giving a text, M1's two check codewords included.
TEST(MicroQr, RandomModulesAroundAFinderNeverGiveAText)
{
    std::mt19937 random(7);
    for (int i = 0; i < 800; ++i) {
        const int size = 11 + 2 * (i % 4);
        ModuleMatrix m;
        m.columns = m.rows = size;
        m.dark.resize(size_t(size) * size);
        for (uint8_t& module : m.dark)
            module = random() & 1;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const bool ring = r == 0 || r == 6 || c == 0 || c == 6, core = r >= 2 && r <= 4 && c >= 2 && c <= 4;
                m.dark[size_t(r) * size + c] = r < 7 && c < 7 && (ring || core);
            }
        for (int k = 8; k < size; ++k)
            m.dark[k] = m.dark[size_t(k) * size] = k % 2 == 0;
        Distortion d = plain();
        d.seed = unsigned(i);
        const Read r = decode(Render(m, d));
        ASSERT_EQ(r.status, BARVEX_DECODE_NONE) << "grid " << i << " gave " << r.texts.at(0);
    }
}

// M1 has no error correction: one wrong data module fails the read.
TEST(MicroQr, M1WithOneWrongModuleIsNotRead)
{
    const std::string payload = "12345";
    const ModuleMatrix m = EncodeMicroQr(kind(1, 'L'), payload);
    ASSERT_EQ(decode(Render(m, plain())).texts, std::vector<std::string>{payload});
    ModuleMatrix damaged = m;
    damaged.dark[size_t(10) * 11 + 10] ^= 1;  // a data module in the far corner
    EXPECT_EQ(decode(Render(damaged, plain())).status, BARVEX_DECODE_NONE);
}

TEST(MicroQr, MirroredSymbolIsReadThroughTheTransposedFormat)
{
    for (int version = 1; version <= 4; ++version) {
        const MicroQrKind& k = kind(version, 'L');
        const std::string payload = MicroQrPayload(k, 1);
        ModuleMatrix m = EncodeMicroQr(k, payload);
        ModuleMatrix mirrored = m;
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                mirrored.dark[size_t(r) * m.columns + c] = m.at(m.columns - 1 - c, r);
        EXPECT_EQ(decode(Render(mirrored, plain())).texts, std::vector<std::string>{payload}) << "M" << version;
    }
}

// The timing check allows two wrong modules per line in a 17-module symbol.
TEST(MicroQr, SeventeenModuleSymbolToleratesTwoDamagedTimingModulesPerLineNotThree)
{
    const std::string payload = MicroQrPayload(kind(4, 'M'), 0);
    const ModuleMatrix m = EncodeMicroQr(kind(4, 'M'), payload);
    ASSERT_EQ(m.columns, 17);
    auto damaged = [&](int count) {
        ModuleMatrix d = m;
        for (int i = 0; i < count; ++i) {
            const int k = 9 + 2 * i;  // light timing modules made dark
            d.dark[k] = 1;
            d.dark[size_t(k) * d.columns] = 1;
        }
        return Render(d, plain());
    };
    EXPECT_EQ(decode(damaged(2)).texts, std::vector<std::string>{payload});
    EXPECT_EQ(decode(damaged(3)).status, BARVEX_DECODE_NONE);
}

// A dark area against the finder's quiet side gives its outline a fifth side.
TEST(MicroQr, FinderMergedWithADarkAreaIsNotRead)
{
    const std::string payload = MicroQrPayload(kind(3, 'M'), 2);
    GreyImage image = Render(EncodeMicroQr(kind(3, 'M'), payload), plain());
    ASSERT_EQ(decode(image).texts, std::vector<std::string>{payload});
    // A dark block over the quiet zone left of the finder's upper half.
    const int x0 = int(image.corners[0][0]), y0 = int(image.corners[0][1]);
    for (int y = y0; y < y0 + 14; ++y)
        for (int x = x0 - 8; x < x0; ++x)
            image.pixels[size_t(y) * image.width + x] = 20;
    EXPECT_EQ(decode(image).status, BARVEX_DECODE_NONE);
}

// Symbols side by side on one page: each read once, the QR code too.
TEST(MicroQr, SeveralSymbolsInOnePictureAreEachReadOnce)
{
    std::vector<std::string> payloads;
    std::vector<GreyImage> pictures;
    Distortion d = plain();
    d.margin = 0;
    for (int version = 1; version <= 4; ++version) {
        const MicroQrKind& k = kind(version, 'L', "zint");
        payloads.push_back(MicroQrPayload(k, version));
        pictures.push_back(Render(EncodeMicroQr(k, payloads.back()), d));
    }
    payloads.push_back("QR beside Micro QR");
    pictures.push_back(Render(Encode(Symbology::Qr, payloads.back()), d));
    GreyImage page;
    for (const GreyImage& p : pictures) {
        page.width += p.width + 8;
        page.height = std::max(page.height, p.height + 16);
    }
    page.pixels.assign(size_t(page.width) * page.height, 235);
    int x0 = 4;
    for (const GreyImage& p : pictures) {
        for (int y = 0; y < p.height; ++y)
            std::copy_n(&p.pixels[size_t(y) * p.width], p.width, &page.pixels[size_t(y + 8) * page.width + x0]);
        x0 += p.width + 8;
    }
    std::vector<std::string> texts = decode(page).texts;
    std::sort(texts.begin(), texts.end());
    std::sort(payloads.begin(), payloads.end());
    EXPECT_EQ(texts, payloads);
}

// The symbol of a crisp upright picture with `margin` pixels kept around it.
static GreyImage cropToSymbol(const GreyImage& page, int margin)
{
    const int x0 = int(std::lround(page.corners[0][0])) - margin, y0 = int(std::lround(page.corners[0][1])) - margin;
    const int x1 = int(std::lround(page.corners[3][0])) + margin, y1 = int(std::lround(page.corners[3][1])) + margin;
    GreyImage out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.pixels.push_back(page.pixels[size_t(y) * page.width + x]);
    for (int c = 0; c < 4; ++c) {
        out.corners[c][0] = page.corners[c][0] - x0;
        out.corners[c][1] = page.corners[c][1] - y0;
    }
    return out;
}

// A symbol filling a tiny picture, with one module of margin or none at all
// and modules of one or two pixels, is read and outlined in the picture's
// own pixels.
TEST(MicroQr, SymbolFillingATinyPictureIsRead)
{
    for (const MicroQrKind& k : MicroQrKinds()) {
        if (std::string(k.encoder) != "qrencode")
            continue;
        for (int moduleSize : {1, 2})
            for (int quietZone : {0, 1}) {
                const std::string payload = MicroQrPayload(k, 2);
                Distortion d = plain(moduleSize);
                d.dark = 0;
                d.light = 255;
                const GreyImage image = cropToSymbol(Render(EncodeMicroQr(k, payload), d), quietZone * moduleSize);
                const Read r = decode(image);
                EXPECT_EQ(r.texts, std::vector<std::string>{payload})
                    << KindName(k) << " at " << moduleSize << " px, margin " << quietZone;
                if (r.texts.size() == 1)
                    expectCornersOnTheSymbol(r.results, image, 9 + 2 * k.version, moduleSize);
            }
    }
}
