/*
 * Renders QR symbols with libqrencode into grey pictures, runs the finder detector and the finder
 * grouping over them, and compares the results with positions worked out from the module layout,
 * in sixteenths of a pixel. One detector serves the tests, and the picture reaches it through the
 * global working image, which borrows the pixel buffer. So a run sets the image fields first, then
 * resets the detector, then searches. The grouping adds its own reset before the search. The last
 * test needs no picture and compares two hand-made finders.
 */
#include "image.h"
#include "qr_finder.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <vector>

using namespace barvex;

namespace {

FinderDetector& detector()
{
    // Created on first use and never freed, so the finder table can still be read after
    // findFinders returns, until the next reset.
    static FinderDetector* d = new FinderDetector();
    return *d;
}

struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;
};

Picture renderQr(const char* text, int version, int scale, int quiet)
{
    QRcode* code = QRcode_encodeString(text, version, QR_ECLEVEL_M, QR_MODE_8, 1);
    // The quiet zone counts on both sides: 29 modules with quiet 4 at scale 5 give (29 + 8) * 5 =
    // 185 pixels.
    const int n = code->width, side = (n + 2 * quiet) * scale;
    Picture p{side, side, std::vector<uint8_t>(size_t(side) * side, 230)};
    // The lowest bit of a libqrencode module byte is the colour; the higher bits describe the
    // module's role and must be masked off.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (code->data[r * n + c] & 1)
                for (int y = 0; y < scale; ++y)
                    for (int x = 0; x < scale; ++x)
                        p.pixels[size_t((quiet + r) * scale + y) * side + (quiet + c) * scale + x] = 20;
    QRcode_free(code);
    return p;
}

int findFinders(Picture& p)
{
    WorkingImage& img = CurrentImage();
    img.pixels = p.pixels.data();
    img.width = p.width;
    img.height = p.height;
    ResetQrFinderDetector(detector(), p.width);
    FindQrFinderPatterns(detector());
    ConfirmDueCandidates(detector(), 0xFFFF);
    // The pixels belong to the caller's Picture, so the global image must not keep pointing at
    // them. The count is held by the detector and stays valid.
    img.pixels = nullptr;
    return detector().table.count;
}

}  // namespace

TEST(QrFinder, FindsTheThreeFindersWithTheirRingOutline)
{
    for (int scale : {3, 5, 8}) {
        Picture p = renderQr("finder test", 3, scale, 4);
        ASSERT_EQ(findFinders(p), 3) << "scale " << scale;
        const int n = 29;
        // The outer ring's middle line: modules 0.5 to 6.5 of each finder, in sixteenths.
        const int expectedCentres[3][2] = {{4 + 3, 4 + 3}, {4 + n - 4, 4 + 3}, {4 + 3, 4 + n - 4}};
        // The order of the table is not assumed: a finder may match whichever expected centre lies
        // near it.
        for (int i = 0; i < 3; ++i) {
            const FinderPattern& f = detector().table.finders[i];
            bool matched = false;
            for (const auto& e : expectedCentres) {
                // At scale 5, module 7 gives (7 * 5 + 2) * 16 = 592, that is pixel 37; two pixels
                // of error are allowed either way.
                const int ex = (e[0] * scale + scale / 2) * 16, ey = (e[1] * scale + scale / 2) * 16;
                if (std::abs(f.centreX - ex) <= 16 * 2 && std::abs(f.centreY - ey) <= 16 * 2)
                    matched = true;
            }
            EXPECT_TRUE(matched) << "scale " << scale << " finder at " << f.centreX / 16 << "," << f.centreY / 16;
            EXPECT_NEAR(f.xMax - f.xMin, 6 * scale * 16, 16 * 2) << "scale " << scale;
            EXPECT_NEAR(f.yMax - f.yMin, 6 * scale * 16, 16 * 2) << "scale " << scale;
        }
    }
}

TEST(QrFinder, NothingInLowOrInvertedOrBlankImages)
{
    // Four rows cannot hold a finder, which is seven modules high even at one pixel a module.
    Picture low{200, 4, std::vector<uint8_t>(800, 0)};
    EXPECT_EQ(findFinders(low), 0);
    Picture blank{300, 300, std::vector<uint8_t>(90000, 200)};
    EXPECT_EQ(findFinders(blank), 0);
    Picture inverted = renderQr("inverted", 2, 5, 4);
    for (auto& v : inverted.pixels)
        v = uint8_t(255 - v);
    EXPECT_EQ(findFinders(inverted), 0);
}

#include "qr_grouping.h"

TEST(QrGrouping, ThreeFindersOfOneUprightSymbol)
{
    const int scale = 4, quiet = 4, n = 29;
    Picture p = renderQr("group test", 3, scale, quiet);
    WorkingImage& img = CurrentImage();
    img.pixels = p.pixels.data();
    img.width = p.width;
    img.height = p.height;
    ResetQrFinderDetector(detector(), p.width);
    ResetQrFinderGrouping(detector(), p.width, p.height);
    FindQrFinderPatterns(detector());
    FinderPattern group[3];
    int kind = 0;
    ASSERT_EQ(NextFinderGroup(detector(), group, &kind), 3);
    EXPECT_EQ(kind, kFinderGroupThree);
    // lower-left, upper-left, upper-right; c0 the symbol's outer corner
    const int outer[3][2] = {{quiet, quiet + n}, {quiet, quiet}, {quiet + n, quiet}};
    for (int i = 0; i < 3; ++i) {
        const Point c0 = group[i].corners[0];
        // The lower-left corner lies at module 4 across and 33 down, so at scale 4 it is expected
        // at (256, 2112); the tolerance is one module.
        const int ex = outer[i][0] * scale * 16, ey = outer[i][1] * scale * 16;
        EXPECT_NEAR(c0.x, ex, 16 * scale) << "finder " << i;
        EXPECT_NEAR(c0.y, ey, 16 * scale) << "finder " << i;
    }
    // The three-finder fallback looks once more at the same finders; the stage
    // skips that group as already read. Then nothing is left.
    EXPECT_EQ(NextFinderGroup(detector(), group, &kind), 3);
    EXPECT_EQ(NextFinderGroup(detector(), group, &kind), 0);
    img.pixels = nullptr;
}

// Finders far apart on a large picture: the corner offsets square to more than 32 bits.
TEST(QrGrouping, ShapeMismatchOfLargeFindersDoesNotWrap)
{
    FinderPattern big{}, small{};
    const int32_t r = 40000;  // sixteenths: a finder about 5000 px across
    const Point bigCorners[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    const Point smallCorners[4] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    for (int k = 0; k < 4; ++k) {
        big.corners[k] = bigCorners[k];
        small.corners[k] = smallCorners[k];
    }
    // Each corner differs by 39984 on both axes. Eight such squares sum to about 12.8 billion, so
    // the expected value must be computed in 64 bits as well.
    const int64_t side = r - 16;
    EXPECT_EQ(ShapeMismatch(big, small, 0), 4 * 2 * side * side);
    EXPECT_EQ(ShapeMismatch(big, big, 0), 0);
    EXPECT_GT(ShapeMismatch(big, big, 1), ShapeMismatch(big, small, 0));
}
