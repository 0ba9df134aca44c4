// The darkest and lightest grey of a run of pixels, with each extreme placed
// first, last, inside the sixteen-pixel steps and in the rest after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "grey_range.h"

TEST(GreyRange, FindsEachExtremeWhereverItLies)
{
    for (size_t n : {1, 2, 15, 16, 17, 31, 32, 40})
        for (size_t at = 0; at < n; ++at) {
            std::vector<uint8_t> pixels(n);
            for (size_t i = 0; i < n; ++i)
                pixels[i] = static_cast<uint8_t>(100 + (i * 7) % 50);
            std::vector<uint8_t> dark = pixels, light = pixels;
            dark[at] = 3;
            light[at] = 251;
            const barvex::GreyRange d = barvex::GreyRangeOf(dark.data(), n);
            const barvex::GreyRange l = barvex::GreyRangeOf(light.data(), n);
            EXPECT_EQ(d.darkest, 3) << n << " " << at;
            EXPECT_EQ(d.lightest, *std::max_element(dark.begin(), dark.end())) << n << " " << at;
            EXPECT_EQ(l.lightest, 251) << n << " " << at;
            EXPECT_EQ(l.darkest, *std::min_element(light.begin(), light.end())) << n << " " << at;
        }
}
