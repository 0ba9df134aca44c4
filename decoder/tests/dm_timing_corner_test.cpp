// The quick refusals of a Data Matrix finder candidate: one read off the
// corner where a symbol's two timing sides meet (dashed legs, the solid
// finder opposite them), and one of a square frame (solid all round), on a
// drawn symbol of 2 px modules.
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
