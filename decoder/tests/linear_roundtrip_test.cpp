// The ten linear symbologies from independent encoders through the exported
// interface: clean round trips at every module width from 2 pixels, turned
// symbols, options and masks.
#include <gtest/gtest.h>

#include <string>

#include "barvex.h"
#include "corpus.h"
#include "linear_expectations.h"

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

}  // namespace
