// Data Matrix symbols from image to text and corners through the exported
// interface, on pictures rendered from libdmtx and libzint symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "barvex.h"
#include "datamatrix/dm_state.h"
#include "dm_symbols.h"
#include "render.h"
#include "symbols.h"

using namespace barvex_test;

namespace {

struct Read {
    int status = -9;
    std::vector<std::string> texts;
    DecodeResults results{};
};

Read Decode(const GreyImage& image, int readerSet = 2)
{
    Read r;
    int block = 0;
    decConnect(&block);
    setParameter(2, readerSet, 101, 0, 0);
    r.status = decDecodeImage(image.width, image.height, image.pixels.data(), &r.results);
    for (int i = 0; r.status == 0 && i < r.results.count; ++i)
        r.texts.emplace_back(reinterpret_cast<const char*>(r.results.text[i]), r.results.length[i]);
    return r;
}

// The image with `symbol` pasted at (x, y).
void Paste(GreyImage& page, const GreyImage& symbol, int x, int y)
{
    for (int r = 0; r < symbol.height; ++r)
        std::copy_n(&symbol.pixels[static_cast<size_t>(r) * symbol.width], symbol.width,
                    &page.pixels[static_cast<size_t>(y + r) * page.width + x]);
}

std::string PayloadFor(int size, int variant)
{
    static const char* kWords[] = {"Tavrenix", "DM", "2024", "teacher", "slide", "page 7", "A-12", "x"};
    std::string s;
    for (int i = 0; s.size() < static_cast<size_t>(3 + 7 * size); ++i)
        s += std::string(kWords[(i + size + variant) % 8]) + " ";
    return s;
}

ModuleMatrix Fitting(int size, bool zint, std::string* payload)
{
    for (int cut = 0; cut < 40; ++cut) {
        *payload = PayloadFor(size, zint);
        payload->resize(payload->size() * (40 - cut) / 40);
        if (payload->empty())
            break;
        const ModuleMatrix m =
            zint ? EncodeZintDataMatrix(*payload, size) : EncodeDmtx(*payload, size, DmScheme::Ascii);
        if (m.ok())
            return m;
    }
    return ModuleMatrix{};
}

// Result i's corner k (outline order) within `tolerance` pixels of the
// rendered symbol's corner (the renderer lists TL, TR, BL, BR).
void ExpectCorners(const Read& r, int i, const GreyImage& image, double tolerance, const std::string& what)
{
    static const int kRendered[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
        const double x = r.results.corners[i][2 * k], y = r.results.corners[i][2 * k + 1];
        const double* want = image.corners[kRendered[k]];
        EXPECT_LE(std::hypot(x - want[0], y - want[1]), tolerance)
            << what << " corner " << k << ": " << x << "," << y << " vs " << want[0] << "," << want[1];
    }
}

}  // namespace

TEST(DataMatrixReader, EverySizeOfBothEncodersIsReadWithItsTextAndCorners)
{
    for (int size = 0; size < kDmSizes; ++size)
        for (bool zint : {false, true}) {
            std::string payload;
            const ModuleMatrix m = Fitting(size, zint, &payload);
            ASSERT_TRUE(m.ok()) << size;
            Distortion d;
            d.moduleSize = 4;
            d.quietZone = 3;
            d.rotation = 90.0 * (size % 4) + (zint ? 6 : 0);
            const GreyImage image = Render(m, d);
            const std::string what =
                std::string(zint ? "zint " : "dmtx ") + std::to_string(m.rows) + "x" + std::to_string(m.columns);
            const Read r = Decode(image);
            ASSERT_EQ(r.status, 0) << what;
            ASSERT_EQ(r.texts.size(), 1u) << what;
            EXPECT_EQ(r.results.type[0], BARVEX_TYPE_DATAMATRIX);
            EXPECT_EQ(r.texts[0], payload.substr(0, BARVEX_TEXT_SLOT)) << what;
            ExpectCorners(r, 0, image, d.moduleSize, what);  // within a module
        }
}

TEST(DataMatrixReader, TurnedSymbolsAreReadAtAnyAngle)
{
    const int sizes[] = {3, 6, 9, 12, 15, 18, 26};
    int angle = 11;
    for (int size : sizes)
        for (int turn = 0; turn < 3; ++turn, angle += 47) {
            std::string payload;
            const ModuleMatrix m = Fitting(size, false, &payload);
            Distortion d;
            d.moduleSize = 5;
            d.quietZone = 3;
            d.rotation = angle % 360;
            const Read r = Decode(Render(m, d));
            ASSERT_EQ(r.texts.size(), 1u) << "size " << size << " angle " << d.rotation;
            EXPECT_EQ(r.texts[0], payload.substr(0, BARVEX_TEXT_SLOT)) << "angle " << d.rotation;
        }
}

// Seen from the side (the far edge shorter), the regions of a symbol of
// many regions shrink away from the L's corner; the corner region is larger
// than an even share of the legs and the class must still be recognised.
TEST(DataMatrixReader, SymbolsOfManyRegionsAreReadUnderPerspective)
{
    // Long legs (found by sweeps): the far side and the boundary between
    // regions turn further from the leg than a plain turn of a few degrees;
    // on a one-region rectangle (28) the short sides turn by over 20; the
    // far side turns on from the boundary between regions (12 to 14); the
    // far sides of single regions come out of the sweep a few degrees off,
    // beyond the angles the vote looks at first (26 at 7 px). Short
    // legs (the corner region extended region by region): the inner corners
    // near the far corner lie off a parallelogram's (19 at 7 px). Wide
    // two-region rectangles (25, 27, 29, and 28 at 7 px): the L's corner is
    // near 70 degrees, and the boundary between the regions leans away from
    // the first leg by half as much as the far side does. Squares of four
    // regions at 4 or 5 px (9, 12, 14): the corner region's inner boundary,
    // guessed as a parallelogram's side, crosses the true one too obliquely
    // to show its edge, and a data column further out looks better.
    const int sizes[][2] = {{8, 6},  {11, 6}, {26, 7}, {28, 4}, {13, 5}, {14, 5}, {12, 6}, {13, 6},
                            {14, 6}, {17, 6}, {19, 6}, {19, 7}, {20, 6}, {21, 6}, {22, 6}, {23, 6},
                            {25, 5}, {27, 4}, {29, 6}, {28, 7}, {9, 4},  {12, 5}, {14, 4}};
    for (const auto& [size, moduleSize] : sizes) {
        std::string payload;
        const ModuleMatrix m = Fitting(size, false, &payload);
        Distortion d;
        d.moduleSize = moduleSize;
        d.quietZone = 2;
        d.perspective = 0.25;
        d.rotation = 5;
        const Read r = Decode(Render(m, d));
        ASSERT_EQ(r.texts.size(), 1u) << "size " << size;
        EXPECT_EQ(r.texts[0], payload.substr(0, BARVEX_TEXT_SLOT)) << "size " << size;
    }
}

// At 2 px a module the smallest squares and the rectangles have legs of 16
// to 24 px, shorter than the legs of every larger symbol; a rectangle stood
// on end has its short leg across the rows. A libdmtx 10x10 lies centred in
// a 72 px picture, between the rows a taller picture would be scanned on.
TEST(DataMatrixReader, SmallSymbolsAtTwoPixelsAModuleAreRead)
{
    const struct {
        int size;
        bool zint;
        double rotation;
    } symbols[] = {{0, true, 0},    {1, false, 0},   {1, true, 0},    {24, true, 0},  {25, false, 0},
                   {25, true, 0},   {26, false, 0},  {27, true, 0},   {0, true, 90},  {24, true, 90},
                   {25, true, 270}, {26, true, 270}, {1, false, 180}, {24, false, 0}, {0, false, 0}};
    for (const auto& s : symbols) {
        std::string payload;
        const ModuleMatrix m = Fitting(s.size, s.zint, &payload);
        Distortion d;
        d.moduleSize = 2;
        d.quietZone = 2;
        d.rotation = s.rotation;
        const Read r = Decode(Render(m, d));
        const std::string what = std::string(s.zint ? "zint " : "dmtx ") + std::to_string(m.rows) + "x" +
                                 std::to_string(m.columns) + " turned " + std::to_string(int(s.rotation));
        EXPECT_EQ(r.texts, std::vector<std::string>{payload.substr(0, BARVEX_TEXT_SLOT)}) << what;
    }
}

// Symbols of 2 px modules under a blur of 0.3 to 0.4 module, cropped close
// as photographs of labels are: the working copy's smoothing runs their
// modules together, the picture's own pixels at twice the size keep them
// apart.
TEST(DataMatrixReader, BlurredSymbolsOfTwoPixelModulesAreReadOnSmallPictures)
{
    const struct {
        int size;
        double blur, rotation;
    } cases[] = {{2, 0.8, 14}, {3, 0.7, 21},  {5, 0.8, 35},  {8, 0.8, 16},
                 {9, 0.6, 23}, {11, 0.8, 37}, {26, 0.7, 22}, {27, 0.8, 29}};
    for (const auto& c : cases) {
        std::string payload;
        const ModuleMatrix m = Fitting(c.size, false, &payload);
        Distortion d;
        d.moduleSize = 2;
        d.quietZone = 2;
        d.margin = 3;
        d.blur = c.blur;
        d.noise = 2;
        d.rotation = c.rotation;
        const Read r = Decode(Render(m, d));
        EXPECT_EQ(r.texts, std::vector<std::string>{payload.substr(0, BARVEX_TEXT_SLOT)})
            << m.rows << "x" << m.columns << " blur " << c.blur << " turned " << c.rotation;
    }
}

// A symbol of 2 px modules that nearly fills a small picture is read
// wherever it lies: some scanned row crosses its legs at every height.
TEST(DataMatrixReader, SmallSymbolsAreReadAtEveryHeightOfASmallPicture)
{
    for (int size : {0, 2}) {
        std::string payload;
        const ModuleMatrix m = Fitting(size, false, &payload);
        Distortion d;
        d.moduleSize = 2;
        d.quietZone = 1;
        d.margin = 0;
        const GreyImage symbol = Render(m, d);
        for (int y = 0; y + symbol.height <= 120; ++y) {
            GreyImage page = BlankPage(symbol.width + 8, 120, d);
            Paste(page, symbol, 4, y);
            const Read r = Decode(page);
            EXPECT_EQ(r.texts, std::vector<std::string>{payload}) << m.rows << "x" << m.columns << " at row " << y;
        }
    }
}

// A symbol of 2 px modules cropped to a margin of a pixel or two, as
// pictures cut from a page often are, is read and outlined in the picture.
TEST(DataMatrixReader, SymbolsReachingThePicturesSidesAreRead)
{
    for (int size : {0, 2, 9})
        for (int border : {1, 2}) {
            std::string payload;
            const ModuleMatrix m = Fitting(size, false, &payload);
            Distortion d;
            d.moduleSize = 2;
            const GreyImage rendered = Render(m, d);
            const int x0 = static_cast<int>(std::lround(rendered.corners[0][0])) - border;
            const int y0 = static_cast<int>(std::lround(rendered.corners[0][1])) - border;
            const int x1 = static_cast<int>(std::lround(rendered.corners[3][0])) + border;
            const int y1 = static_cast<int>(std::lround(rendered.corners[3][1])) + border;
            GreyImage page = BlankPage(x1 - x0, y1 - y0, d);
            for (int y = y0; y < y1; ++y)
                std::copy_n(&rendered.pixels[static_cast<size_t>(y) * rendered.width + x0], page.width,
                            &page.pixels[static_cast<size_t>(y - y0) * page.width]);
            for (int k = 0; k < 4; ++k) {
                page.corners[k][0] = rendered.corners[k][0] - x0;
                page.corners[k][1] = rendered.corners[k][1] - y0;
            }
            const Read r = Decode(page);
            const std::string what =
                std::to_string(m.rows) + "x" + std::to_string(m.columns) + " with border " + std::to_string(border);
            ASSERT_EQ(r.texts, std::vector<std::string>{payload}) << what;
            ExpectCorners(r, 0, page, 3, what);
        }
}

// A data edge along a rectangle's short leg, inside the symbol, makes a
// smaller L with the leg than the finder's foot does; the finder's own L is
// kept beside it.
TEST(DataMatrixReader, TheFinderIsFoundBesideAnInnerEdgeAcrossItsLeg)
{
    const struct {
        const char* payload;
        int size;
    } symbols[] = {{"w8sybr", 24}, {"2n73ed3hp6ht9luq40e56ver3c2hacivmfu6uomwo9g4", 28}};
    for (const auto& s : symbols) {
        const ModuleMatrix m = EncodeDmtx(s.payload, s.size, DmScheme::Text);
        ASSERT_TRUE(m.ok()) << s.payload;
        Distortion d;
        d.moduleSize = 2;
        d.quietZone = 2;
        const Read r = Decode(Render(m, d));
        EXPECT_EQ(r.texts, std::vector<std::string>{s.payload}) << m.rows << "x" << m.columns;
    }
}

// At low contrast an edge of the dashed border may fall under the edge
// threshold; both sides of a one-region square then count one module short.
TEST(DataMatrixReader, SmallSquaresAreReadAtLowContrast)
{
    const struct {
        int size;
        bool zint;
        double moduleSize;
    } symbols[] = {{0, false, 3}, {0, false, 4}, {0, true, 3},  {3, false, 3}, {3, true, 4},
                   {5, true, 4},  {6, true, 2},  {7, false, 4}, {8, true, 4}};
    for (const auto& s : symbols) {
        std::string payload;
        const ModuleMatrix m = Fitting(s.size, s.zint, &payload);
        Distortion d;
        d.moduleSize = s.moduleSize;
        d.quietZone = 2;
        d.dark = 100;
        d.light = 160;
        const Read r = Decode(Render(m, d));
        const std::string what = std::string(s.zint ? "zint " : "dmtx ") + std::to_string(m.rows) + "x" +
                                 std::to_string(m.columns) + " at " + std::to_string(int(s.moduleSize)) + " px";
        EXPECT_EQ(r.texts, std::vector<std::string>{payload.substr(0, BARVEX_TEXT_SLOT)}) << what;
    }
}

// The timing sides meet the finder's legs at the other three corners and
// make L's of their own, which locate and fail at some cost; the finder,
// solid along both legs, is tried first.
TEST(DataMatrixReader, TheFinderIsTriedBeforeTheTimingSidesCorners)
{
    const struct {
        int size;
        double moduleSize;
    } symbols[] = {{14, 2}, {15, 2}, {16, 2}, {17, 2}, {18, 2}, {19, 2}, {20, 2}, {14, 3}, {17, 3}};
    for (const auto& [size, moduleSize] : symbols) {
        std::string payload;
        const ModuleMatrix m = Fitting(size, size % 2 == 0, &payload);
        Distortion d;
        d.moduleSize = moduleSize;
        d.quietZone = 2;
        const Read r = Decode(Render(m, d));
        const std::string what =
            std::to_string(m.rows) + "x" + std::to_string(m.columns) + " at " + std::to_string(int(moduleSize)) + " px";
        EXPECT_EQ(r.texts, std::vector<std::string>{payload.substr(0, BARVEX_TEXT_SLOT)}) << what;
        EXPECT_EQ(barvex::DmState().attempts, 1) << what;
    }
}

TEST(DataMatrixReader, ImagesWithoutASymbolGiveNothing)
{
    Distortion paper;
    paper.noise = 10;
    std::vector<GreyImage> images = {BlankPage(640, 480, Distortion{}), BlankPage(1920, 1080, paper)};
    Distortion d;
    d.moduleSize = 4;
    images.push_back(Render(Encode(Symbology::Qr, "https://example.org/no-data-matrix"), d));
    d.quietZone = 10;
    images.push_back(Render(Encode(Symbology::Code128, "NO-DATA-MATRIX-128"), d));
    // Blocks of random dark squares, like text on a page.
    GreyImage blocks = BlankPage(400, 300, Distortion{});
    unsigned seed = 5;
    for (int y = 20; y < 280; y += 12)
        for (int x = 20; x < 380; x += 9) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 3 == 0)
                for (int yy = 0; yy < 8; ++yy)
                    std::fill_n(&blocks.pixels[static_cast<size_t>(y + yy) * blocks.width + x], 6, 30);
        }
    images.push_back(blocks);
    for (size_t i = 0; i < images.size(); ++i) {
        const Read r = Decode(images[i]);
        EXPECT_EQ(r.status, BARVEX_DECODE_NONE) << "image " << i;
        EXPECT_EQ(r.results.count, 0) << "image " << i;
    }
}

// L's with legs of 15 to 23 px are only worth locating on symbols of
// modules of 3 px at most, whose far sides alternate: the corners of solid
// squares and of QR finder patterns of that size are not located at all.
TEST(DataMatrixReader, ShortLsWithoutTimingSidesAreNotLocated)
{
    std::vector<GreyImage> images;
    for (double moduleSize : {2.0, 3.0}) {
        Distortion d;
        d.moduleSize = moduleSize;
        images.push_back(Render(Encode(Symbology::Qr, "https://example.org/short-legs"), d));
    }
    GreyImage squares = BlankPage(300, 200, Distortion{});
    for (int side = 16; side <= 22; side += 2)
        for (int y = 20; y < 180; y += 40)
            for (int r = 0; r < side; ++r)
                std::fill_n(&squares.pixels[static_cast<size_t>(y + r) * squares.width + 12 * side - 170], side, 25);
    images.push_back(squares);
    for (size_t i = 0; i < images.size(); ++i) {
        const Read r = Decode(images[i]);
        EXPECT_EQ(r.results.count, 0) << "image " << i;
        EXPECT_EQ(barvex::DmState().attempts, 0) << "image " << i;
    }
}

TEST(DataMatrixReader, RunsOnlyWhenTheReaderSetSelectsIt)
{
    Distortion d;
    d.moduleSize = 5;
    const GreyImage image = Render(EncodeDmtx("reader set", 4, DmScheme::Ascii), d);
    EXPECT_EQ(Decode(image, 3).status, BARVEX_DECODE_NONE);  // linear + QR, the library's start set
    const Read all = Decode(image, 6);                       // every reader
    ASSERT_EQ(all.texts.size(), 1u);
    EXPECT_EQ(all.texts[0], "reader set");
    EXPECT_EQ(all.results.type[0], BARVEX_TYPE_DATAMATRIX);
}

// Two alike symbols side by side form a pair; each is read once. A lone
// symbol, in no pair, is read too.
TEST(DataMatrixReader, PairedAndLoneSymbolsAreEachReadOnce)
{
    Distortion d;
    d.moduleSize = 4;
    d.quietZone = 3;
    const GreyImage left = Render(EncodeDmtx("left of the pair", 5, DmScheme::Ascii), d);
    const GreyImage right = Render(EncodeDmtx("right of the pair", 5, DmScheme::Ascii), d);
    GreyImage page = BlankPage(left.width + right.width + 40, left.height + 40, Distortion{});
    Paste(page, left, 10, 20);
    Paste(page, right, 30 + left.width, 20);
    Read r = Decode(page);
    ASSERT_EQ(r.texts.size(), 2u);
    std::sort(r.texts.begin(), r.texts.end());
    EXPECT_EQ(r.texts[0], "left of the pair");
    EXPECT_EQ(r.texts[1], "right of the pair");

    const Read lone = Decode(left);
    ASSERT_EQ(lone.texts.size(), 1u);
    EXPECT_EQ(lone.texts[0], "left of the pair");
}

TEST(DataMatrixReader, SymbolOnACameraFrameIsRead)
{
    Distortion d;
    d.moduleSize = 3;
    d.quietZone = 2;
    d.rotation = 21;
    d.blur = 0.6;
    d.noise = 4;
    const GreyImage symbol = Render(EncodeZintDataMatrix("on the document camera", 9), d);
    Distortion paper;
    paper.noise = 4;
    GreyImage frame = BlankPage(1920, 1080, paper);
    Paste(frame, symbol, 1300, 700);
    const Read r = Decode(frame);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0], "on the document camera");
}

// Nested squares make hundreds of L's, each with legs of a thousand pixels
// (180 attempts without a bound): the failed attempts stop early.
TEST(DataMatrixReader, ManyLargeLsThatAreNoSymbolEndTheSearchEarly)
{
    GreyImage page = BlankPage(1920, 1080, Distortion{});
    for (int inset = 40; inset < 500; inset += 10)
        for (int y = inset; y < 1080 - inset; ++y)
            for (int x = inset; x < 1400 - inset; ++x) {
                const bool edge = y < inset + 4 || y >= 1076 - inset || x < inset + 4 || x >= 1396 - inset;
                if (edge)
                    page.pixels[static_cast<size_t>(y) * page.width + x] = 25;
            }
    const Read r = Decode(page);
    EXPECT_EQ(r.results.count, 0);
    EXPECT_LT(barvex::DmState().attempts, 20);
}
