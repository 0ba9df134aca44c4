// The quick refusals of a Data Matrix finder candidate: one read off the
// corner where a symbol's two timing sides meet (dashed legs, the solid
// finder opposite them), one of a square frame (solid all round), on a
// drawn symbol of 2 px modules, and one of a bar code's bar and its bars'
// ends.
#include <gtest/gtest.h>

#include <vector>

#include "datamatrix/dm_locate.h"
#include "datamatrix/dm_search.h"
#include "image.h"

using namespace barvex;

namespace {

constexpr int kSide = 120;
constexpr int kLo = 20, kHi = 99;  // the symbol's outer pixels
constexpr uint8_t kDark = 30, kLight = 230;

struct Drawing {
    bool finder = true;  // solid left and bottom sides
    bool data = true;    // a module pattern inside
    bool inverted = false;
    bool solidTop = false;  // the top row and right column drawn solid instead of dashed
    bool solidRight = false;
};

// 40 x 40 modules of 2 px: solid left column and bottom row, dashed top row
// and right column, a fixed pattern inside.
std::vector<uint8_t> Draw(const Drawing& d)
{
    std::vector<uint8_t> image(kSide * kSide, kLight);
    for (int y = kLo; y <= kHi; ++y)
        for (int x = kLo; x <= kHi; ++x) {
            const int mx = (x - kLo) / 2, my = (y - kLo) / 2;
            bool dark;
            if (mx == 0 || my == 39)
                dark = d.finder;
            else if (my == 0)
                dark = d.solidTop || mx % 2 == 0;
            else if (mx == 39)
                dark = d.solidRight || my % 2 == 1;
            else
                dark = d.data && (mx * 7 + my * 13) % 5 < 2;
            image[y * kSide + x] = dark ? kDark : kLight;
        }
    if (d.inverted)
        for (uint8_t& v : image)
            v = static_cast<uint8_t>(255 - v);
    return image;
}

FinderAttempt Attempt(Point end0, Point corner, Point end2, int polarity)
{
    FinderAttempt at{};
    at.ok = 1;
    at.polarity = polarity;
    at.corner = corner;
    at.legEnd0 = end0;
    at.legEnd2 = end2;
    at.fourth = Point{end0.x + end2.x - corner.x, end0.y + end2.y - corner.y};
    return at;
}

}  // namespace

TEST(DataMatrixTimingCorner, OnlyAnLFacingTheSolidFinderIsRefused)
{
    const Point topLeft{kLo, kLo}, topRight{kHi, kLo}, bottomLeft{kLo, kHi}, bottomRight{kHi, kHi};
    struct Case {
        const char* what;
        Drawing drawing;
        FinderAttempt attempt;
        bool refused;
    };
    const Case cases[] = {
        {"the finder's own L", {}, Attempt(topLeft, bottomLeft, bottomRight, 1), false},
        {"the timing corner", {}, Attempt(bottomRight, topRight, topLeft, 1), true},
        {"the timing corner, legs swapped", {}, Attempt(topLeft, topRight, bottomRight, 1), true},
        {"one timing and one finder side", {}, Attempt(topRight, bottomRight, bottomLeft, 1), true},
        {"the timing corner of a light finder", {true, true, true}, Attempt(bottomRight, topRight, topLeft, 0), true},
        // Dashed legs with nothing solid opposite: no finder to face.
        {"a dashed L alone", {false, false, false}, Attempt(bottomRight, topRight, topLeft, 1), false},
        {"a dashed L around data", {false, true, false}, Attempt(bottomRight, topRight, topLeft, 1), false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = Draw(c.drawing);
        CurrentImage() = WorkingImage{image.data(), kSide, kSide};
        EXPECT_EQ(LooksLikeTimingCorner(c.attempt), c.refused) << c.what;
    }
    CurrentImage() = WorkingImage{nullptr, 0, 0};
}

TEST(DataMatrixTimingCorner, OnlyAnLOfSolidFarSidesIsAFrame)
{
    const Point topLeft{kLo, kLo}, bottomLeft{kLo, kHi}, bottomRight{kHi, kHi};
    struct Case {
        const char* what;
        Drawing drawing;
        int polarity;
        bool frame;
    };
    const Case cases[] = {
        {"a symbol's finder", {}, 1, false},
        {"a square frame", {true, true, false, true, true}, 1, true},
        {"a light square frame", {true, true, true, true, true}, 0, true},
        {"a solid top, a dashed right side", {true, true, false, true, false}, 1, false},
        {"a dashed top, a solid right side", {true, true, false, false, true}, 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = Draw(c.drawing);
        const WorkingImage picture{image.data(), kSide, kSide};
        FinderCandidate l{};
        l.polarity = c.polarity;
        l.p0 = topLeft;
        l.p1 = bottomLeft;
        l.p2 = bottomRight;
        EXPECT_EQ(FramedBySolidSides(picture, l), c.frame) << c.what;
    }
}

namespace {

// A 3 x 3 mean, twice: about a module's blur at 2 px.
void Blur(std::vector<uint8_t>& image)
{
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<uint8_t> in = image;
        for (int y = 1; y + 1 < kSide; ++y)
            for (int x = 1; x + 1 < kSide; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += in[(y + dy) * kSide + x + dx];
                image[y * kSide + x] = static_cast<uint8_t>(sum / 9);
            }
    }
}

// Bars of 1 to 4 modules of 2 px between kLo and kHi, the first one dark,
// upright or (across) lying.
std::vector<uint8_t> DrawBars(bool across)
{
    std::vector<uint8_t> image(kSide * kSide, kLight);
    const int widths[] = {1, 2, 1, 3, 2, 1, 1, 4, 1, 2, 3, 1, 1, 2, 2, 1, 3, 1, 2, 1};
    int at = kLo;
    bool dark = true;
    for (int k = 0; at <= kHi; k = (k + 1) % 20, dark = !dark) {
        for (int i = 0; i < 2 * widths[k] && at <= kHi; ++i, ++at)
            for (int v = kLo; v <= kHi; ++v)
                image[across ? at * kSide + v : v * kSide + at] = dark ? kDark : kLight;
    }
    return image;
}

}  // namespace

TEST(DataMatrixTimingCorner, OnlyABarAndItsBarsEndsAreBars)
{
    const Point topLeft{kLo, kLo}, bottomLeft{kLo, kHi}, bottomRight{kHi, kHi};
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        Point p0, p1, p2;
        bool bars;
    };
    std::vector<uint8_t> blurredBars = DrawBars(false), blurredSymbol = Draw({});
    Blur(blurredBars);
    Blur(blurredSymbol);
    const Case cases[] = {
        {"upright bars, the first bar and the bottom ends", DrawBars(false), topLeft, bottomLeft, bottomRight, true},
        {"the same, legs swapped", DrawBars(false), bottomRight, bottomLeft, topLeft, true},
        {"lying bars, the first bar and the left ends", DrawBars(true), Point{kHi, kLo}, topLeft, bottomLeft, true},
        {"blurred bars", blurredBars, topLeft, bottomLeft, bottomRight, true},
        // A short foot spans two or three bars: the lines along tell them from modules.
        {"bars and a short foot", DrawBars(false), topLeft, bottomLeft, Point{kLo + 24, kHi}, true},
        {"a symbol's finder and a short foot", Draw({}), topLeft, bottomLeft, Point{kLo + 24, kHi}, false},
        {"a symbol's finder", Draw({}), topLeft, bottomLeft, bottomRight, false},
        {"a blurred symbol's finder", blurredSymbol, topLeft, bottomLeft, bottomRight, false},
        {"a square without data", Draw({true, false}), topLeft, bottomLeft, bottomRight, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = c.image;
        CurrentImage() = WorkingImage{image.data(), kSide, kSide};
        FinderCandidate l{};
        l.polarity = 1;
        l.p0 = c.p0;
        l.p1 = c.p1;
        l.p2 = c.p2;
        EXPECT_EQ(BarsBesideLeg(l), c.bars) << c.what;
    }
    CurrentImage() = WorkingImage{nullptr, 0, 0};
}
