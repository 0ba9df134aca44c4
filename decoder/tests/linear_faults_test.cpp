// Pictures on which the linear reader once gave a text that was not the
// symbol's, drawn by the fault generator (seed 7 unless a case names
// another), read in the twelve
// settings a caller can choose: the symbol's text or nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

#include "barvex.h"
#include "linear_faults.h"

namespace {

using barvex_test::FaultKind;
using barvex_test::FaultSample;
using barvex_test::GreyImage;

// The JPEG round trip the sample asks for, through Qt's codec.
GreyImage Compressed(const GreyImage& g, int quality)
{
    QImage q(g.width, g.height, QImage::Format_Grayscale8);
    for (int y = 0; y < g.height; ++y)
        std::copy(&g.pixels[static_cast<size_t>(y) * g.width], &g.pixels[static_cast<size_t>(y + 1) * g.width],
                  q.scanLine(y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    q.save(&buffer, "JPG", quality);
    const QImage back = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_Grayscale8);
    GreyImage out = g;
    for (int y = 0; y < g.height; ++y)
        std::copy(back.constScanLine(y), back.constScanLine(y) + g.width,
                  &out.pixels[static_cast<size_t>(y) * g.width]);
    return out;
}

// The symbol's text, or the same without the check digit it may leave out.
bool IsTheSymbols(const std::string& got, const std::string& expected)
{
    return got == expected || got == expected.substr(0, expected.size() - 1);
}

struct Case {
    FaultKind kind;
    int index;
    unsigned seed = 7;
};

// Blurred EAN/UPC: 7 read as 1, 8 as 2 with the check digit still passing.
// Cut by an edge: Interleaved 2 of 5 read short from a false start at the cut;
// Industrial 2 of 5 read short where a line runs along the bars' blurred or
// smoothed ends.
// Blurred Codabar: a 6 read as "/", after smoothing and without.
const Case kCases[] = {
    {FaultKind::BlurredEanUpc, 6},        {FaultKind::BlurredEanUpc, 9},   {FaultKind::BlurredEanUpc, 101},
    {FaultKind::BlurredEanUpc, 110},      {FaultKind::BlurredEanUpc, 112}, {FaultKind::BlurredEanUpc, 126},
    {FaultKind::BlurredEanUpc, 155},      {FaultKind::BlurredEanUpc, 192}, {FaultKind::BlurredEanUpc, 220},
    {FaultKind::BlurredEanUpc, 225},      {FaultKind::BlurredEanUpc, 257}, {FaultKind::BlurredEanUpc, 298},
    {FaultKind::BlurredEanUpc, 300},      {FaultKind::BlurredEanUpc, 314}, {FaultKind::BlurredEanUpc, 349},
    {FaultKind::BlurredEanUpc, 374},      {FaultKind::CutByEdge, 64},      {FaultKind::CutByEdge, 120},
    {FaultKind::CutByEdge, 181},          {FaultKind::CutByEdge, 276},     {FaultKind::CutByEdge, 383},
    {FaultKind::BlurredCodabar, 73},      {FaultKind::CutByEdge, 125, 97}, {FaultKind::CutByEdge, 89, 113},
    {FaultKind::BlurredCodabar, 167, 97},
};

struct Setting {
    int mode, readerSet;
    char smooth;
};

std::vector<Setting> TwelveSettings()
{
    std::vector<Setting> v;
    for (int readerSet : {3, 6})
        for (char smooth : {0, 1})
            for (int mode = 0; mode < 3; ++mode)
                v.push_back({mode, readerSet, smooth});
    return v;
}

FaultSample Drawn(const Case& c)
{
    FaultSample f = barvex_test::MakeFaultSample(c.kind, c.seed, c.index);
    if (f.jpegQuality > 0)
        f.image = Compressed(f.image, f.jpegQuality);
    return f;
}

// The texts one setting reads from the sample.
std::vector<std::string> Read(const FaultSample& f, const Setting& s)
{
    static int block = 0;
    decConnect(&block);
    setParameter(s.mode, s.readerSet, 100, s.smooth, 0);
    DecodeResults r;
    std::vector<std::string> texts;
    if (decDecodeImage(f.image.width, f.image.height, f.image.pixels.data(), &r) == BARVEX_DECODE_FOUND)
        for (int i = 0; i < r.count; ++i)
            texts.emplace_back(reinterpret_cast<const char*>(r.text[i]), r.length[i]);
    return texts;
}

std::string Where(const Case& c, const FaultSample& f, const Setting& s)
{
    return std::string(barvex_test::FaultKindName(c.kind)) + " #" + std::to_string(c.index) + " \"" + f.expected +
           "\" in mode " + std::to_string(s.mode) + ", smoothing " + std::to_string(int(s.smooth)) + ", reader set " +
           std::to_string(s.readerSet);
}

TEST(LinearFaults, NoTextButTheSymbolsInAnySetting)
{
    for (const Case& c : kCases) {
        const FaultSample f = Drawn(c);
        ASSERT_GT(f.image.width, 0) << barvex_test::FaultKindName(c.kind) << " #" << c.index;
        for (const Setting& s : TwelveSettings())
            for (const std::string& text : Read(f, s))
                EXPECT_TRUE(IsTheSymbols(text, f.expected)) << Where(c, f, s) << " read \"" << text << "\"";
    }
}

// Symbols each read in all twelve settings, with why they once were not.
struct ReadCase {
    Case sample;
    const char* why;
};

const ReadCase kRead[] = {
    // Close crops turned upright in pictures taller than wide: their scan
    // lines run along the picture's height, which was held against its width.
    {{FaultKind::CloseCrop, 2}, "upright EAN-13 in a tall picture"},
    {{FaultKind::CloseCrop, 6}, "upright UPC-E in a tall picture"},
    {{FaultKind::CloseCrop, 13}, "upright Code 93 in a tall picture"},
    {{FaultKind::CloseCrop, 17}, "upright Code 128 in a tall picture"},
    {{FaultKind::CloseCrop, 18}, "upright EAN-8 in a tall picture"},
    // Modules of one to two pixels under blur: no threshold gives their
    // widths, the ink of each bar does.
    {{FaultKind::BlurredEanUpc, 150}, "blurred EAN-13"},
    {{FaultKind::BlurredEanUpc, 157}, "blurred EAN-8"},
    {{FaultKind::BlurredEanUpc, 175}, "blurred UPC-A"},
    {{FaultKind::BlurredEanUpc, 127}, "blurred EAN-8, by the whole-pixel profile's ink"},
};

TEST(LinearFaults, SymbolsOnceMissedReadInEverySetting)
{
    for (const ReadCase& r : kRead) {
        const FaultSample f = Drawn(r.sample);
        ASSERT_GT(f.image.width, 0) << r.why;
        for (const Setting& s : TwelveSettings()) {
            const std::vector<std::string> texts = Read(f, s);
            EXPECT_TRUE(texts.size() == 1 && IsTheSymbols(texts[0], f.expected))
                << r.why << ": " << Where(r.sample, f, s);
        }
    }
}

}  // namespace
