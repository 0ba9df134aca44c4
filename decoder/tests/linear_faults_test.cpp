// Pictures on which the linear reader once gave a text that was not the
// symbol's, drawn by the fault generator (seed 7), read in the twelve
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
};

// Blurred EAN/UPC: 7 read as 1, 8 as 2 with the check digit still passing.
// Cut by an edge: Interleaved 2 of 5 read short from a false start at the cut.
// Blurred Codabar: a 6 read as "/" after smoothing.
const Case kCases[] = {
    {FaultKind::BlurredEanUpc, 6},   {FaultKind::BlurredEanUpc, 9},   {FaultKind::BlurredEanUpc, 101},
    {FaultKind::BlurredEanUpc, 110}, {FaultKind::BlurredEanUpc, 112}, {FaultKind::BlurredEanUpc, 126},
    {FaultKind::BlurredEanUpc, 155}, {FaultKind::BlurredEanUpc, 192}, {FaultKind::BlurredEanUpc, 220},
    {FaultKind::BlurredEanUpc, 225}, {FaultKind::BlurredEanUpc, 257}, {FaultKind::BlurredEanUpc, 298},
    {FaultKind::BlurredEanUpc, 300}, {FaultKind::BlurredEanUpc, 314}, {FaultKind::BlurredEanUpc, 349},
    {FaultKind::BlurredEanUpc, 374}, {FaultKind::CutByEdge, 64},      {FaultKind::CutByEdge, 120},
    {FaultKind::CutByEdge, 181},     {FaultKind::CutByEdge, 276},     {FaultKind::CutByEdge, 383},
    {FaultKind::BlurredCodabar, 73},
};

TEST(LinearFaults, NoTextButTheSymbolsInAnySetting)
{
    static int block = 0;
    for (const Case& c : kCases) {
        FaultSample f = barvex_test::MakeFaultSample(c.kind, 7, c.index);
        ASSERT_GT(f.image.width, 0) << barvex_test::FaultKindName(c.kind) << " #" << c.index;
        if (f.jpegQuality > 0)
            f.image = Compressed(f.image, f.jpegQuality);
        for (int readerSet : {3, 6})
            for (char smooth : {0, 1})
                for (int mode = 0; mode < 3; ++mode) {
                    decConnect(&block);
                    setParameter(mode, readerSet, 100, smooth, 0);
                    DecodeResults r;
                    if (decDecodeImage(f.image.width, f.image.height, f.image.pixels.data(), &r) != BARVEX_DECODE_FOUND)
                        continue;
                    for (int i = 0; i < r.count; ++i) {
                        const std::string text(reinterpret_cast<const char*>(r.text[i]), r.length[i]);
                        EXPECT_TRUE(IsTheSymbols(text, f.expected))
                            << barvex_test::FaultKindName(c.kind) << " #" << c.index << " \"" << f.expected
                            << "\" read \"" << text << "\" in mode " << mode << ", smoothing " << int(smooth)
                            << ", reader set " << readerSet;
                    }
                }
    }
}

}  // namespace
