// Read-rate sweeps of the QR reader through the exported interface: clean
// symbols of every version at every turn and with perspective, symbols of
// uniform data (mask 0) at every module size, and photo-like pictures
// against zxing-cpp on the same images. Each sweep is one table; a miss is
// listed by its row, and no sweep may ever give a wrong text.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "barvex.h"
#include "peer.h"
#include "corpus.h"
#include "qrencode_matrix.h"
#include "render.h"
#include "symbols.h"

using namespace barvex_test;

namespace {

struct Tally {
    int total = 0, read = 0, wrong = 0;
    std::ostringstream misses;
    void add(bool ok, bool bad, const std::string& label)
    {
        ++total;
        read += ok;
        wrong += bad && !ok;
        if (!ok)
            misses << ' ' << label;
    }
};

// Decodes and checks the text: {read, a wrong text came back}.
std::pair<bool, bool> readsAs(const GreyImage& image, const std::string& expected)
{
    DecodeResults results{};
    decConnect(&results);
    setParameter(0, 1, 20, 0, 0);
    bool ok = false, bad = false;
    if (decDecodeImage(image.width, image.height, image.pixels.data(), &results) == 0)
        for (int i = 0; i < results.count; ++i) {
            const std::string text(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
            (text == expected.substr(0, BARVEX_TEXT_SLOT) ? ok : bad) = true;
        }
    return {ok, bad};
}

// A module size from 3 to 8 pixels by row, small enough that the picture stays
// within about 800 pixels.
double moduleSizeFor(int version, int row)
{
    const int modules = 4 * version + 17 + 8;
    const double largest = std::max(3.0, std::floor(800.0 / (modules * 1.42)));
    return std::min(3.0 + row % 6, largest);
}

}  // namespace

// Every version at 3-8 px a module, turned by a multiple of 90 degrees plus
// 0, 30 or 60 by version (so all twelve 30-degree turns appear), and twice
// more with perspective at odd angles.
TEST(QrSweep, CleanSymbolsOfEveryVersionAtAnyTurn)
{
    Tally t;
    for (int version = 1; version <= 40; ++version) {
        const std::string text = QrPayloadForVersion(version);
        const ModuleMatrix m = Encode(Symbology::Qr, text);
        ASSERT_TRUE(m.ok());
        for (int k = 0; k < 6; ++k) {
            Distortion d;
            d.moduleSize = moduleSizeFor(version, version + k);
            d.rotation = (k < 4 ? 90 * k + 30 * (version % 3) : 45 + 180 * (k - 4) + 7 * version) % 360;
            d.perspective = k < 4 ? 0.0 : 0.3;
            d.seed = unsigned(100 * version + k);
            const auto [ok, bad] = readsAs(Render(m, d), text);
            t.add(ok, bad,
                  "v" + std::to_string(version) + "/" + std::to_string(int(d.moduleSize)) + "px/" +
                      std::to_string(int(d.rotation)) + (k < 4 ? "deg" : "deg+perspective"));
        }
    }
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.read * 100, t.total * 99) << t.read << " of " << t.total << ", missed:" << t.misses.str();
}

// A full payload of zero bytes makes encoders choose mask 0: a checkerboard
// of data that imitates finder crossings. Read at every module size from 3 px.
TEST(QrSweep, UniformDataWithMaskZeroAtEveryModuleSize)
{
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    Tally t;
    for (int version : {2, 5, 7, 9, 10, 14}) {
        for (QRecLevel level : levels) {
            int capacity = 0;
            for (int n = 1;; ++n) {
                QRcode* code = QRcode_encodeData(n, reinterpret_cast<const unsigned char*>(std::string(n, '\0').data()),
                                                 version, level);
                const bool fits = code && code->version == version;
                QRcode_free(code);
                if (!fits)
                    break;
                capacity = n;
            }
            const std::string zeros(size_t(capacity), '\0');
            const ModuleMatrix m = FromQrCode(
                QRcode_encodeData(capacity, reinterpret_cast<const unsigned char*>(zeros.data()), version, level));
            ASSERT_TRUE(m.ok());
            for (int module = 3; module <= 8; ++module) {
                Distortion d;
                d.moduleSize = module;
                d.rotation = 90 * (module % 4);
                const auto [ok, bad] = readsAs(Render(m, d), zeros);
                t.add(ok, bad,
                      "v" + std::to_string(version) + "/" + std::to_string(int(level)) + "/" + std::to_string(module) +
                          "px");
            }
        }
    }
    EXPECT_EQ(t.wrong, 0);
    EXPECT_EQ(t.read, t.total) << "missed:" << t.misses.str();
}

// Small pictures with modules of two or three pixels, blur, noise, uneven
// light and perspective: at least as many read as zxing-cpp reads.
TEST(QrSweep, PhotoLikePicturesAtLeastAsOftenAsZxing)
{
    Tally t;
    int peer = 0;
    const std::vector<Sample> samples = MakeQrPhotoSamples(120, 11);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto [ok, bad] = readsAs(samples[i].image, samples[i].expected);
        t.add(ok, bad, std::to_string(i));
        for (const PeerResult& r : ReadWithPeer(samples[i].image))
            if (r.text == samples[i].expected) {
                ++peer;
                break;
            }
    }
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.read, peer) << "zxing-cpp " << peer << ", Barvex " << t.read << " of " << t.total;
}

// A grey label on white paper: the steps paper-to-label and label-to-module
// follow each other with a flat stretch between them.
TEST(QrSweep, GreyLabelOnWhitePaper)
{
    Tally t;
    for (int i = 0; i < 8; ++i) {
        const std::string text = SamplePayload(Symbology::Qr, i);
        Distortion d;
        d.moduleSize = 3 + i % 3;
        d.rotation = 11.0 * i;
        d.dark = 100;
        d.light = 160;
        const GreyImage label = Render(Encode(Symbology::Qr, text), d);
        Distortion paper;
        paper.noise = 4;
        paper.seed = unsigned(i + 1);
        GreyImage page = BlankPage(label.width + 40 + 7 * i, label.height + 40, paper);
        for (int y = 0; y < label.height; ++y)
            std::copy_n(&label.pixels[size_t(y) * label.width], label.width,
                        &page.pixels[size_t(y + 20) * page.width + 20 + 7 * i]);
        const auto [ok, bad] = readsAs(page, text);
        t.add(ok, bad, std::to_string(i));
    }
    EXPECT_EQ(t.wrong, 0);
    EXPECT_EQ(t.read, t.total) << "missed:" << t.misses.str();
}
