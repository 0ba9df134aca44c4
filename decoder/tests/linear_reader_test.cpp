// The linear reader end to end through decDecodeImage: what the default
// options deliver and refuse, pages without symbols, several symbols on one
// page (duplicates, the same text in two symbologies, a second symbol on the
// same line, a line longer than the whole-pixel profile, the result limit, the
// hundred-result cap across readers) and the stage markers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "barvex.h"
#include "corpus.h"

using namespace barvex_test;

namespace {

struct Result {
    int type;
    std::string text;
};

std::vector<Result> DecodeAll(const GreyImage& image, int* status = nullptr)
{
    DecodeResults r;
    const int s = decDecodeImage(image.width, image.height, image.pixels.data(), &r);
    if (status != nullptr)
        *status = s;
    std::vector<Result> out;
    for (int i = 0; s == 0 && i < r.count; ++i)
        out.push_back(Result{r.type[i], std::string(reinterpret_cast<const char*>(r.text[i]), r.length[i])});
    return out;
}

GreyImage Symbol(Symbology s, const std::string& payload, double module = 3.0, unsigned seed = 1)
{
    Distortion d;
    d.moduleSize = module;
    d.quietZone = 10;
    d.seed = seed;
    d.margin = 4;
    return Render(Encode(s, payload), d);
}

GreyImage Page(int width, int height)
{
    Distortion paper;
    paper.noise = 3;
    return BlankPage(width, height, paper);
}

void Place(GreyImage& page, const GreyImage& symbol, int x, int y)
{
    for (int r = 0; r < symbol.height && y + r < page.height; ++r)
        for (int c = 0; c < symbol.width && x + c < page.width; ++c)
            page.pixels[static_cast<size_t>(y + r) * page.width + x + c] =
                symbol.pixels[static_cast<size_t>(r) * symbol.width + c];
}

class LinearReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        int block = 0;
        decConnect(&block);
        setParameter(2, 0, 20, 0, 0);
    }
};

TEST_F(LinearReader, DefaultOptionsDeliverAndRefuseAsSpecified)
{
    struct Case {
        Symbology symbology;
        std::string payload;
        std::string expected;  // empty: no result
    };
    const Case cases[] = {
        {Symbology::Code39, "ABC", ""},  // three data characters: below the minimum of six
        {Symbology::Code39, "ABC123", "ABC123"},
        {Symbology::Interleaved25, "1234", ""},                          // below the minimum of six digits
        {Symbology::Interleaved25, "12345678901231", "12345678901231"},  // ITF-14 is off: all 14 digits
        {Symbology::Codabar, "A1234B", "A1234B"},                        // start and stop kept
        {Symbology::UpcE, "1123456", ""},                                // number system 1 is not accepted
        {Symbology::UpcE, "0123456", "1234565"},                         // six digits and the check, no number system
        {Symbology::Ean13, "590123412345+12345", "5901234123457"},       // the add-on is dropped
        {Symbology::Ean13, "012345678901", "123456789012"},              // a leading 0 is UPC-A
        {Symbology::Code93, "TEST93", "TEST93"},
        {Symbology::Code128, "Barvex 128", "Barvex 128"},
    };
    for (const Case& c : cases) {
        const std::vector<Result> found = DecodeAll(Symbol(c.symbology, c.payload));
        if (c.expected.empty()) {
            EXPECT_TRUE(found.empty()) << Name(c.symbology) << " " << c.payload << " gave " << found[0].text;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << Name(c.symbology) << " " << c.payload;
        EXPECT_EQ(found[0].text, c.expected) << Name(c.symbology);
    }
    EXPECT_EQ(DecodeAll(Symbol(Symbology::Ean13, "012345678901"))[0].type, 4);
}

TEST_F(LinearReader, PagesWithoutLinearSymbolsGiveNothing)
{
    std::vector<GreyImage> pages;
    pages.push_back(Page(640, 480));
    Distortion noisy;
    noisy.noise = 25;
    pages.push_back(BlankPage(1280, 720, noisy));
    GreyImage withQr = Page(800, 600);
    Distortion qr;
    qr.moduleSize = 4;
    Place(withQr, Render(Encode(Symbology::Qr, "https://example.org/not/a/barcode"), qr), 200, 100);
    pages.push_back(withQr);
    // Stripes of one width: bars, but no symbology's pattern.
    GreyImage stripes = Page(640, 480);
    for (int y = 150; y < 300; ++y)
        for (int x = 100; x < 500; ++x)
            if ((x / 6) % 2 == 0)
                stripes.pixels[static_cast<size_t>(y) * 640 + x] = 30;
    pages.push_back(stripes);
    for (const GreyImage& page : pages) {
        int status = 0;
        EXPECT_TRUE(DecodeAll(page, &status).empty());
        EXPECT_EQ(status, -1);
    }
}

TEST_F(LinearReader, SeveralSymbolsOnAPage)
{
    GreyImage page = Page(1400, 900);
    // Two identical symbols, the same text in another symbology, and two
    // texts that are one the other's prefix.
    Place(page, Symbol(Symbology::Code128, "SAME-42"), 40, 40);
    Place(page, Symbol(Symbology::Code128, "SAME-42"), 700, 40);
    Place(page, Symbol(Symbology::Code93, "SAME-42"), 40, 650);
    Place(page, Symbol(Symbology::Code128, "ABCD12"), 40, 400);
    Place(page, Symbol(Symbology::Code128, "ABCD1234"), 700, 400);
    std::vector<std::pair<int, std::string>> found;
    for (const Result& r : DecodeAll(page))
        found.emplace_back(r.type, r.text);
    std::sort(found.begin(), found.end());
    const std::vector<std::pair<int, std::string>> expected{
        {0, "ABCD12"}, {0, "ABCD1234"}, {0, "SAME-42"}, {9, "SAME-42"}};
    EXPECT_EQ(found, expected);

    setParameter(2, 0, 1, 0, 0);
    EXPECT_EQ(DecodeAll(page).size(), 1u);
}

TEST_F(LinearReader, ASecondNarrowerSymbolOnTheSameLineIsReadToo)
{
    GreyImage page = Page(1300, 1000);  // a region wider than a third of the page must stay under a third of its height
    Place(page, Symbol(Symbology::Code128, "FIRST-SYMBOL-1", 3.0), 20, 400);
    Place(page, Symbol(Symbology::Ean8, "7654321", 2.0), 860, 430);
    std::vector<std::string> texts;
    for (const Result& r : DecodeAll(page))
        texts.push_back(r.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"76543210", "FIRST-SYMBOL-1"}));
}

// A scan line longer than the whole-pixel profile holds (2560 points) is
// sampled at a coarser step instead of running past the profile's end. The
// bars end beyond the 2560th pixel of the line, and they are too narrow for
// the 1040-point sub-pixel profile, so only a whole profile reads them.
TEST_F(LinearReader, ScanLinesLongerThanTheProfileStillRead)
{
    std::string payload;  // 88 digits: the longest Interleaved 2 of 5 the encoder makes
    for (int i = 0; payload.size() < 88; ++i)
        payload += std::to_string(1000 + i * 37);
    Distortion d;
    d.moduleSize = 2.9;
    d.quietZone = 10;
    d.margin = 0;
    d.barHeight = 40;
    const ModuleMatrix modules = Encode(Symbology::Interleaved25, payload);
    ASSERT_GT(modules.columns * d.moduleSize, 2300);  // the lines reach an eighth beyond each end
    const GreyImage symbol = Render(modules, d);
    GreyImage page = Page(symbol.width + 600, 2 * symbol.height + 200);
    Place(page, symbol, 300, page.height / 2 - symbol.height / 2);
    const std::vector<Result> found = DecodeAll(page);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, payload);
}

// Tall bars close together make one candidate region; the gap between the
// two symbols splits it, and each half is read.
TEST_F(LinearReader, TwoSymbolsInOneRegionAreSplitAtTheGap)
{
    Distortion d;
    d.moduleSize = 2.0;
    d.quietZone = 10;
    d.margin = 0;
    GreyImage page = Page(1200, 900);
    // Both centred on one line; the second symbol's bars are much shorter.
    d.barHeight = 70;
    const GreyImage left = Render(Encode(Symbology::Code128, "LEFT-42"), d);
    d.barHeight = 30;
    const GreyImage right = Render(Encode(Symbology::Code128, "RIGHT-7"), d);
    Place(page, left, 100, 450 - left.height / 2);
    Place(page, right, 100 + left.width, 450 - right.height / 2);
    std::vector<std::string> texts;
    for (const Result& r : DecodeAll(page))
        texts.push_back(r.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"LEFT-42", "RIGHT-7"}));
}

// Linear results come first; beyond a hundred results across readers the first hundred stay.
TEST_F(LinearReader, AHundredResultsAcrossReadersKeepTheFirstHundred)
{
    setParameter(2, 3, 100, 0, 0);  // linear and QR, up to 100 linear results
    GreyImage small = Page(900, 500);
    Place(small, Symbol(Symbology::Code93, "LINEAR-1"), 40, 60);
    Distortion qr;
    qr.moduleSize = 4;
    qr.margin = 4;
    Place(small, Render(Encode(Symbology::Qr, "qr-one"), qr), 600, 100);
    const std::vector<Result> two = DecodeAll(small);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].type, 9);
    EXPECT_EQ(two[1].type, 10);

    const int linear = 66, qrCount = 48;
    GreyImage page = Page(2600, 2400);
    for (int i = 0; i < linear; ++i)
        Place(page, Symbol(Symbology::Code128, "L" + std::to_string(100 + i), 2.0), 20 + (i % 6) * 300,
              20 + (i / 6) * 130);
    qr.moduleSize = 3;
    for (int i = 0; i < qrCount; ++i)
        Place(page, Render(Encode(Symbology::Qr, "Q" + std::to_string(100 + i)), qr), 1850 + (i % 6) * 120,
              20 + (i / 6) * 120 + (i / 6 >= 8 ? 0 : 0));
    const std::vector<Result> found = DecodeAll(page);
    int linearFound = 0;
    for (const Result& r : found)
        linearFound += r.type < 10;
    ASSERT_EQ(linearFound, linear);
    ASSERT_EQ(found.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(found[i].type < 10, i < linear) << i;
}

TEST_F(LinearReader, StageMarkersOfAPassWithoutSymbols)
{
    char folder[] = "/tmp/barvex-linear-log-XXXXXX";
    const char* dir = mkdtemp(folder);
    ASSERT_NE(dir, nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    setParameter(2, 0, 20, 0, 1);
    DecodeAll(Page(320, 240));
    setParameter(2, 0, 20, 0, 0);
    // The day's log, whichever day it was written on (a decode around
    // midnight writes into two files, read in order).
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("log", 0) == 0)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string log;
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            log += line + "\n";
    }
    ASSERT_EQ(chdir(previous), 0);
    size_t at = 0;
    for (const char* marker : {"C1D_PreBefore", "C1D_PreAfter", "C1D_InfoBfore", "C1D_InfoAfter", "C1D_InfoFail"}) {
        const size_t next = log.find(marker, at);
        ASSERT_NE(next, std::string::npos) << marker << " in\n" << log;
        at = next;
    }
}

}  // namespace

namespace {

// Bars printed faint, or seen under a gloss, step less than the locator's
// usual edge step: such a symbol was once never even located.
TEST_F(LinearReader, FaintSymbolsAreLocated)
{
    for (Symbology s : {Symbology::UpcA, Symbology::Ean13, Symbology::Code128}) {
        Distortion d;
        d.moduleSize = 2.5;
        d.quietZone = 10;
        d.margin = 6;
        d.dark = 150;
        d.light = 192;
        d.blur = 0.6;
        d.noise = 2;
        const std::string payload = SamplePayload(s, 5);
        const std::vector<Result> found = DecodeAll(Render(Encode(s, payload), d));
        ASSERT_EQ(found.size(), 1u) << Name(s);
        EXPECT_EQ(found[0].text, BarvexText(s, payload)) << Name(s);
    }
}

}  // namespace
