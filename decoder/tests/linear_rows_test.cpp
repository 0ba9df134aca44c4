// The symbology rows on element widths made straight from the encoders'
// modules: each row reads its own symbology, forwards and backwards, and
// leaves the others alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barvex.h"
#include "front_end.h"
#include "linear/symbology_table.h"
#include "corpus.h"

using namespace barvex_test;
using barvex::ScanLineContext;

namespace {

// Element widths in sixteenths of a sample, `scale` samples per module, from the first bar.
std::vector<int32_t> WidthsOf(const ModuleMatrix& m, int scale)
{
    std::vector<int32_t> widths;
    int run = 1;
    for (int c = 1; c <= m.columns; ++c) {
        if (c < m.columns && m.at(c, 0) == m.at(c - 1, 0)) {
            ++run;
            continue;
        }
        widths.push_back(16 * scale * run);
        run = 1;
    }
    if (widths.size() % 2 == 0)
        widths.pop_back();  // light modules after the last bar belong to the quiet zone
    return widths;
}

struct LineResult {
    bool found;
    int type;
    std::string text;
};

LineResult ReadLine(std::vector<int32_t> widths, bool reversed)
{
    if (reversed)
        std::reverse(widths.begin(), widths.end());
    ScanLineContext context{};
    context.widths = widths.data();
    context.elementCount = static_cast<int>(widths.size());
    context.leadQuiet = context.trailQuiet = 16 * 3 * 12;
    context.enableMask = 0xFFFFFFFFu;
    LineResult r{barvex::RunSymbologyTable(context) != 0, 0, ""};
    if (r.found) {
        r.type = barvex::ReportedType(context.validatorId);
        r.text.assign(reinterpret_cast<const char*>(context.text), context.length);
    }
    return r;
}

class LinearRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        int block = 0;
        decConnect(&block);
    }
};

TEST_F(LinearRows, EachSymbologyReadsForwardsAndBackwardsFromItsModules)
{
    for (Symbology s : LinearSymbologies())
        for (bool reversed : {false, true}) {
            const std::string payload = SamplePayload(s, 3);
            const LineResult r = ReadLine(WidthsOf(Encode(s, payload), 3), reversed);
            EXPECT_TRUE(r.found) << Name(s) << (reversed ? " reversed" : "");
            EXPECT_EQ(r.text, BarvexText(s, payload)) << Name(s) << (reversed ? " reversed" : "");
            EXPECT_EQ(r.type, BarvexType(s)) << Name(s);
        }
}

// Two characters swapped: every character still decodes cleanly, but the
// check no longer holds, so the line gives nothing (never a wrong text).
TEST_F(LinearRows, SwappedCharactersFailTheCheck)
{
    struct Case {
        Symbology symbology;
        std::string payload;
        int first, second, elements;  // element offsets of the two characters, elements each
    };
    const Case cases[] = {
        {Symbology::Code128, "AB1234", 6, 12, 6},      {Symbology::Code93, "AB1234", 6, 12, 6},
        {Symbology::Ean13, "590123412345", 32, 36, 4}, {Symbology::Ean8, "1234567", 24, 28, 4},
        {Symbology::UpcE, "0123456", 3, 7, 4},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> widths = WidthsOf(Encode(c.symbology, c.payload), 3);
        ASSERT_TRUE(ReadLine(widths, false).found) << Name(c.symbology);
        std::swap_ranges(widths.begin() + c.first, widths.begin() + c.first + c.elements, widths.begin() + c.second);
        for (bool reversed : {false, true}) {
            const LineResult r = ReadLine(widths, reversed);
            EXPECT_FALSE(r.found) << Name(c.symbology) << " read " << r.text;
        }
    }
}

// Votes of two different Code 128 symbols of one length, each line damaged
// somewhere else, are never assembled into a text that is neither: the
// modulo 103 check stands between the votes and a result.
TEST_F(LinearRows, CodeOneTwentyEightVotesNeverMixTwoSymbols)
{
    const std::string a = "VOTE-AAAA1", b = "VOTE-BBBB7";
    const std::vector<int32_t> wa = WidthsOf(Encode(Symbology::Code128, a), 3);
    const std::vector<int32_t> wb = WidthsOf(Encode(Symbology::Code128, b), 3);
    ASSERT_EQ(wa.size(), wb.size());
    const int characters = static_cast<int>(wa.size() - 7) / 6;
    int reads = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<int32_t> w = (round % 2 == 0) ? wa : wb;
        // One character flattened into equal widths: no pattern has them.
        const int k = 1 + (round * 7 + round / 3) % (characters - 1);
        std::fill(w.begin() + 6 * k, w.begin() + 6 * k + 6, 16 * 3 * 2);
        const LineResult r = ReadLine(w, round % 4 >= 2);
        if (r.found) {
            ++reads;
            EXPECT_TRUE(r.text == a || r.text == b) << "round " << round << ": " << r.text;
        }
    }
    EXPECT_GT(reads, 0);
}

// Check characters and add-ons whose rules only longer or particular texts
// exercise: Code 93's K check weights wrap at 15 (C's at 20), so only a text
// of 15 characters and more tells them apart; an ISBN whose modulo 11 check
// is 0; 5-digit add-ons, whose parity pattern comes from weights 3 and 9.
TEST_F(LinearRows, LongCheckedTextsAndAddOnsRead)
{
    uint32_t* words = barvex::Settings().symbologyOptions->word;
    words[8] |= 1u << 22;  // ISBN on (check character transmitted by default)
    words[6] |= 1u << 26;  // EAN-13: transmit a 5-digit add-on
    struct Case {
        Symbology symbology;
        std::string payload, text;
    };
    const Case cases[] = {
        {Symbology::Code93, "CODE93 LONG TEXT-20", "CODE93 LONG TEXT-20"},
        {Symbology::Code93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {Symbology::Ean13, "978030640602", "0306406020"},  // ISBN-10 check 0
        {Symbology::Ean13, "978123456703", "1234567032"},
        {Symbology::Ean13, "590123412345+12345", "590123412345712345"},
        {Symbology::Ean13, "590123412345+52495", "590123412345752495"},
        {Symbology::Ean13, "590123412345+90000", "590123412345790000"},
    };
    for (const Case& c : cases) {
        const LineResult r = ReadLine(WidthsOf(Encode(c.symbology, c.payload), 3), false);
        EXPECT_TRUE(r.found) << c.payload;
        EXPECT_EQ(r.text, c.text) << c.payload;
    }
}

}  // namespace

namespace {

// An ITF-14 between the bearer bars of a carton: exactly ten modules of quiet
// zone on each side, which ink spread narrows by its own width. The quiet
// zone must still count as whole (it once did not, and the symbol went
// unread); half a zone is still no end.
TEST_F(LinearRows, ItfBetweenBearersReadsUnderInkSpread)
{
    const std::string digits = "1234567890123";
    const ModuleMatrix m = EncodeWithZint(89 /* ITF-14 */, digits, 0);
    ASSERT_TRUE(m.ok());
    std::vector<int32_t> symbol;  // in modules, bars first
    for (int c = 0, run = 0; c < m.columns; ++c) {
        ++run;
        if (c + 1 == m.columns || m.at(c + 1, 0) != m.at(c, 0)) {
            symbol.push_back(run);
            run = 0;
        }
    }
    constexpr int kScale = 4 * 16;  // four samples a module
    for (double quiet : {10.0, 5.0})
        for (double spread : {0.0, 0.3, 0.4}) {
            std::vector<int32_t> widths = {static_cast<int32_t>((5 + spread) * kScale),
                                           static_cast<int32_t>((quiet - spread) * kScale)};
            for (size_t k = 0; k < symbol.size(); ++k)
                widths.push_back(static_cast<int32_t>((symbol[k] + (k % 2 == 0 ? spread : -spread)) * kScale));
            widths.push_back(static_cast<int32_t>((quiet - spread) * kScale));
            widths.push_back(static_cast<int32_t>((5 + spread) * kScale));
            const LineResult r = ReadLine(widths, false);
            if (quiet == 10.0)
                EXPECT_EQ(r.text, "12345678901231") << "spread " << spread;
            else
                EXPECT_FALSE(r.found) << "quiet " << quiet << " spread " << spread << " read " << r.text;
        }
}

}  // namespace
