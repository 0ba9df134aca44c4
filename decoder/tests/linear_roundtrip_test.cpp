// The ten linear symbologies from independent encoders through the exported
// interface: clean round trips at every module width from 2 pixels, turned
// symbols, options and masks.
#include <gtest/gtest.h>

#include <string>

#include "barvex.h"
#include "corpus.h"

using namespace barvex_test;

namespace {

struct Read {
    int status;
    DecodeResults results;
    std::string All() const
    {
        std::string s;
        for (int i = 0; i < results.count; ++i)
            s += std::to_string(results.type[i]) + ":" +
                 std::string(reinterpret_cast<const char*>(results.text[i]), results.length[i]) + " ";
        return s;
    }
};

Read Decode(const GreyImage& image)
{
    Read r{};
    r.status = decDecodeImage(image.width, image.height, image.pixels.data(), &r.results);
    return r;
}

class LinearRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        int block = 0;
        decConnect(&block);
        setParameter(2, 0, 20, 0, 0);
    }
};

TEST_F(LinearRoundTrip, EverySymbologyReadsCleanAtEveryModuleWidthFromTwoPixels)
{
    for (Symbology s : LinearSymbologies())
        for (double module : {2.0, 2.5, 3.0, 4.0}) {
            Distortion d;
            d.moduleSize = module;
            d.quietZone = 10;
            for (int i = 0; i < 2; ++i) {
                const std::string payload = SamplePayload(s, i);
                d.seed = 7 + i;
                const GreyImage image = Render(Encode(s, payload), d);
                const Read r = Decode(image);
                EXPECT_EQ(r.All(), std::to_string(BarvexType(s)) + ":" + BarvexText(s, payload) + " ")
                    << Name(s) << " module " << module << " payload " << payload;
            }
        }
}

// Interleaved 2 of 5 carries no check digit: turned symbols where a scan line
// leaves the bars through their top or bottom were once read cut short
// ("001234" of "00123456"). The right text or none, in every mode.
TEST_F(LinearRoundTrip, TurnedInterleavedSymbolsAreNeverReadCutShort)
{
    struct Case {
        const char* payload;
        double module, rotation, blur;
    };
    const Case cases[] = {
        {"00123456", 2.0, 25, 0.0},   {"00123456", 2.5, 17, 1.4}, {"00123456", 2.5, 33, 0.0},
        {"1234567890", 2.0, 25, 1.4}, {"55443322", 3.0, 45, 0.0},
    };
    setC1DDecType(0x3ff);
    for (const Case& c : cases) {
        Distortion d;
        d.moduleSize = c.module;
        d.quietZone = 10;
        d.rotation = c.rotation;
        d.blur = c.blur;
        const GreyImage image = Render(Encode(Symbology::Interleaved25, c.payload), d);
        for (int mode = 0; mode <= 2; ++mode)
            for (char smooth : {0, 1}) {
                setParameter(mode, 6, 20, smooth, 0);
                const Read r = Decode(image);
                if (r.results.count > 0) {
                    EXPECT_EQ(r.All(), std::to_string(BarvexType(Symbology::Interleaved25)) + ":" + c.payload + " ")
                        << c.payload << " module " << c.module << " turned " << c.rotation << " blur " << c.blur
                        << " mode " << mode << " smoothing " << int(smooth);
                }
            }
    }
}

}  // namespace
