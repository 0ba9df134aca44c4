// EAN/UPC digits 1 and 7, 2 and 8 share their edge distances: the bars
// decide between them, and a symbol is refused when they cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "linear/decoding_routines.h"
#include "linear/ean_reader.h"

namespace {

using barvex::kEanDigitPatterns;

constexpr int kModule = 160;  // element widths per module

// EAN-8 of values (0-9, left set A, right set C): 43 element widths, each
// element widened by bars[k] modules where given (bars wider, spaces narrower).
struct Ean8 {
    uint8_t values[8];
    int at[8];
    std::vector<int32_t> widths;
};

Ean8 Build(const uint8_t (&digits)[8])
{
    Ean8 e{};
    const auto put = [&](int modules) { e.widths.push_back(modules * kModule); };
    for (int k = 0; k < 3; ++k)
        put(1);
    for (int d = 0; d < 8; ++d) {
        if (d == 4)
            for (int k = 0; k < 5; ++k)
                put(1);
        e.at[d] = static_cast<int>(e.widths.size());
        e.values[d] = digits[d];
        for (int k = 0; k < 4; ++k)
            put(kEanDigitPatterns[digits[d]][k] - '0');
    }
    for (int k = 0; k < 3; ++k)
        put(1);
    return e;
}

// Moves the bars of digit d by `modules` (positive: wider), keeping its width.
void WidenBars(Ean8& e, int d, double modules)
{
    for (int k = 0; k < 4; ++k) {
        const int i = e.at[d] + k;
        e.widths[i] += static_cast<int32_t>((i % 2 == 0 ? 1 : -1) * modules / 2 * kModule);
    }
}

bool CheckHolds(const uint8_t* values, int)
{
    return barvex::CheckMod10(values, 7) == values[7];
}

// The 1 and the 7 (and the 2 and the 8) weigh alike in the check, so that
// swapping both keeps it.
constexpr uint8_t kDigits[8] = {1, 4, 7, 3, 2, 5, 8, 4};

TEST(EanTwins, TheBarsDecideAndUndecidedSwapsThatKeepTheCheckAreRefused)
{
    ASSERT_EQ(barvex::CheckMod10(kDigits, 7), kDigits[7]);
    {
        // The edge-distance matcher's pick (1 for 7, 2 for 8 and back) is put right by the bars.
        Ean8 e = Build(kDigits);
        const uint8_t picked[8] = {7, 4, 1, 3, 8, 5, 2, 4};
        std::copy(picked, picked + 8, e.values);
        ASSERT_TRUE(barvex::SettleTwinDigits(e.widths.data(), e.at, e.values, 8, CheckHolds));
        EXPECT_TRUE(std::equal(e.values, e.values + 8, kDigits));
    }
    {
        // Ink spread widens every bar alike: it is taken out before the bars are weighed.
        Ean8 e = Build(kDigits);
        for (int d = 0; d < 8; ++d)
            WidenBars(e, d, 0.6);
        ASSERT_TRUE(barvex::SettleTwinDigits(e.widths.data(), e.at, e.values, 8, CheckHolds));
        EXPECT_TRUE(std::equal(e.values, e.values + 8, kDigits));
    }
    {
        // The 1 and the 7 both blurred to the middle of their pairs: 7 1 passes the check as well.
        Ean8 e = Build(kDigits);
        WidenBars(e, 0, 1.0);   // a 1 (3 modules of bar) towards a 7 (5)
        WidenBars(e, 2, -1.0);  // a 7 towards a 1
        EXPECT_FALSE(barvex::SettleTwinDigits(e.widths.data(), e.at, e.values, 8, CheckHolds));
    }
}

}  // namespace
