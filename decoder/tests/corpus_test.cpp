// The generated corpus itself: the independent encoders, the renderer and the
// zxing-cpp peer must agree before any reader is compared against them.
#include <gtest/gtest.h>

#include <string>

#include "barvex.h"
#include "corpus.h"
#include "peer.h"

using namespace barvex_test;

namespace {

bool PeerReads(const Sample& sample)
{
    for (const PeerResult& r : ReadWithPeer(sample.image))
        if (r.format == PeerFormat(sample.symbology) && r.text == sample.expected)
            return true;
    return false;
}

TEST(Corpus, PeerReadsEveryCleanSampleOfEverySymbologyItSupports)
{
    for (Symbology s : AllSymbologies()) {
        const std::vector<Sample> samples = MakeSamples(s, StandardDistortions()[0], 2);
        ASSERT_EQ(samples.size(), 2u) << Name(s);
        for (const Sample& sample : samples) {
            ASSERT_GT(sample.image.width, 0) << Name(s);
            if (PeerFormat(s).empty())
                continue;  // zxing-cpp has no Industrial 2 of 5 reader
            std::string seen;
            for (const PeerResult& r : ReadWithPeer(sample.image))
                seen += r.format + ":" + r.text + " ";
            EXPECT_TRUE(PeerReads(sample)) << Name(s) << " expected " << sample.expected << ", read " << seen;
        }
    }
}

// The distortions keep a symbol readable: a wrong homography or a flipped
// matrix would show here first. (zxing-cpp itself misses some other
// symbologies under the harder distortions; the benchmark reports those.)
TEST(Corpus, PeerReadsQrUnderEveryStandardDistortion)
{
    for (Symbology s : {Symbology::Qr})
        for (const Distortion& d : StandardDistortions()) {
            const std::vector<Sample> samples = MakeSamples(s, d, 1);
            ASSERT_EQ(samples.size(), 1u);
            EXPECT_TRUE(PeerReads(samples[0])) << Name(s) << " / " << d.name;
        }
}

TEST(Corpus, FixedSeedsGiveTheSamePicturesAndOtherSeedsOtherNoise)
{
    Distortion noisy = StandardDistortions()[0];
    noisy.noise = 10;
    noisy.rotation = 11;
    const ModuleMatrix m = Encode(Symbology::Qr, "seeded");
    const GreyImage a = Render(m, noisy), b = Render(m, noisy);
    EXPECT_EQ(a.pixels, b.pixels);
    noisy.seed = 2;
    EXPECT_NE(Render(m, noisy).pixels, a.pixels);
}

TEST(Corpus, RendererPlacesTheSymbolWhereItSaysAndHonoursTheGreyLevels)
{
    Distortion d = StandardDistortions()[0];
    d.moduleSize = 3;
    d.quietZone = 4;
    d.margin = 10;
    d.dark = 30;
    d.light = 220;
    const ModuleMatrix m = Encode(Symbology::Qr, "corner");
    const GreyImage image = Render(m, d);
    // The top-left module of a QR symbol is dark (finder pattern), just outside it is paper.
    const int x = static_cast<int>(image.corners[0][0]), y = static_cast<int>(image.corners[0][1]);
    EXPECT_EQ(image.pixels[static_cast<size_t>(y + 1) * image.width + x + 1], 30);
    EXPECT_EQ(image.pixels[static_cast<size_t>(y - 2) * image.width + x - 2], 220);
    EXPECT_NEAR(image.corners[3][0] - image.corners[0][0], m.columns * 3.0, 1e-6);
}

TEST(Corpus, EncodersRefuseWhatTheirSymbologyCannotHold)
{
    EXPECT_FALSE(Encode(Symbology::Ean13, "not digits").ok());
    EXPECT_FALSE(Encode(Symbology::MicroQr, std::string(200, 'x')).ok());
}

// Whatever the readers make of the hardest samples, the record they fill is
// consistent: the status says whether anything was found, and every result
// has a text within its slot and corners on the picture.
TEST(Corpus, BarvexFindsNothingOnABlankPageAndStaysInBoundsOnEverySample)
{
    int block = 0;
    decConnect(&block);
    setParameter(2, 6, 20, 0, 0);
    DecodeResults results;
    const GreyImage blank = BlankPage(320, 240, StandardDistortions()[5]);
    EXPECT_EQ(decDecodeImage(blank.width, blank.height, blank.pixels.data(), &results), BARVEX_DECODE_NONE);
    EXPECT_EQ(results.count, 0);
    for (Symbology s : AllSymbologies()) {
        SCOPED_TRACE(Name(s));
        const Sample sample = MakeSamples(s, StandardDistortions().back(), 1).at(0);
        const int status =
            decDecodeImage(sample.image.width, sample.image.height, sample.image.pixels.data(), &results);
        ASSERT_GE(results.count, 0);
        ASSERT_LE(results.count, BARVEX_MAX_RESULTS);
        EXPECT_EQ(status, results.count > 0 ? BARVEX_DECODE_FOUND : BARVEX_DECODE_NONE);
        for (int i = 0; i < results.count; ++i) {
            EXPECT_GE(results.length[i], 1);
            EXPECT_LE(results.length[i], BARVEX_TEXT_SLOT);
            for (int k = 0; k < 4; ++k) {
                EXPECT_GE(results.corners[i][2 * k], -2);
                EXPECT_LE(results.corners[i][2 * k], sample.image.width + 2);
                EXPECT_GE(results.corners[i][2 * k + 1], -2);
                EXPECT_LE(results.corners[i][2 * k + 1], sample.image.height + 2);
            }
        }
    }
}

}  // namespace
