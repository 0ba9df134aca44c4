// Quick looks at a finder candidate before it is located. The timing sides
// of a symbol make L's of their own: one read off the timing corner has
// dashed legs and, opposite them, the symbol's solid finder. Locating,
// sampling and decoding such an L (and its smaller size classes) costs
// milliseconds and cannot read, so such L's are tried last or refused.
// A square frame's L has solid far sides instead of timing sides, and is
// refused too.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "dm_locate.h"
#include "dm_search.h"
#include "dm_state.h"

namespace barvex {
namespace {

// A grey step that timing modules keep even at 2 px after smoothing.
constexpr int kModuleStep = 30;
// How far outside a leg the quiet zone is looked at (pixels).
constexpr int kQuietOffset = 3;
// How much darker than the quiet zone a solid side must be.
constexpr int kSolidBelowQuiet = 40;

struct SideLook {
    int transitions;
    int length;
    int mean;  // -1 for no samples
};

SideLook LookAlong(Point a, Point b)
{
    uint8_t* samples = DmState().locate.lookSamples;
    const int n = SampleLineLimited(a.x, a.y, b.x, b.y, samples);
    if (n < 2)
        return SideLook{0, n, -1};
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += samples[i];
    return SideLook{CountProfileTransitions(samples, n, kModuleStep), n, static_cast<int>(sum / n)};
}

// The leg corner-end against the side from otherEnd (the other leg's end)
// to the fourth corner: a dashed leg, a solid side darker than the quiet zone
// beside the leg (or lighter, for a light finder).
bool LegFacesFinder(Point corner, Point end, Point otherEnd, Point fourth, int polarity)
{
    const SideLook leg = LookAlong(corner, end);
    if (leg.length < 2 || 5 * leg.transitions < 2 * leg.length)
        return false;
    // Outside the leg, away from the other leg.
    const SideLook quiet = LookAlong(MoveAlong(corner, otherEnd, -kQuietOffset), MoveAlong(end, fourth, -kQuietOffset));
    if (quiet.mean < 0)
        return false;
    // The fourth corner is a parallelogram's guess: a leg found a few pixels
    // askew tilts the side opposite as much, off a finder of 2 px modules.
    for (int tilt : {0, 2, -2, 4, -4}) {
        const SideLook side = LookAlong(otherEnd, MoveAlong(fourth, end, tilt));
        if (side.mean < 0 || 20 * side.transitions > side.length)
            continue;
        const int darker = polarity ? quiet.mean - side.mean : side.mean - quiet.mean;
        if (darker >= kSolidBelowQuiet)
            return true;
    }
    return false;
}

// Mean grey on the straight line between two pixels, point k at
// a + (b - a) k / m, m the larger difference, each quotient cut toward zero
// (0 when it leaves the image).
int MeanOnLine(const WorkingImage& image, Point a, Point b)
{
    // Every point lies between the ends on both axes: the line leaves the
    // image exactly when one of its ends lies outside.
    if (!InsideImage(image, a) || !InsideImage(image, b))
        return 0;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int m = std::max(std::abs(dx), std::abs(dy));
    // Along the longer axis each point moves one pixel; along the other it
    // moves one whenever the remainder of |d| k / m passes m once more.
    const bool xLonger = std::abs(dx) == m;
    const int64_t across = dx < 0 ? -1 : 1, down = dy < 0 ? -int64_t{image.width} : int64_t{image.width};
    const int64_t longStep = xLonger ? across : down, shortStep = xLonger ? down : across;
    const int shortSpan = xLonger ? std::abs(dy) : std::abs(dx);
    int64_t at = static_cast<int64_t>(a.y) * image.width + a.x, sum = 0;
    for (int k = 0, remainder = 0; k <= m; ++k, at += longStep) {
        sum += image.pixels[at];
        remainder += shortSpan;
        if (remainder >= m) {
            remainder -= m;
            at += shortStep;
        }
    }
    return static_cast<int>(sum / (m + 1));
}

// The lines 0 to 3 px inside the side from a to b (toward `inside`, an
// eighth left out at each end), with their mean greys and the quiet zone's
// 3 px outside, turned so that a symbol's dark side is the low one. The
// side's ends are known to a pixel or so, hence several lines.
struct LinesInside {
    Point start[4], end[4];
    int means[4];
    int quiet = 0, darkest = 255;
    int length = 0;
    bool ok = false;

    LinesInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
    {
        const double norm = std::hypot(double(inside.x), double(inside.y));
        length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (norm == 0 || length < 8)
            return;
        const double ix = inside.x / norm, iy = inside.y / norm;
        const auto at = [&](Point from, Point to, double depth) {
            return Point{static_cast<int>(std::lround(from.x + (to.x - from.x) / 8.0 + depth * ix)),
                         static_cast<int>(std::lround(from.y + (to.y - from.y) / 8.0 + depth * iy))};
        };
        const auto level = [&](int mean) { return darkBar ? mean : 255 - mean; };
        quiet = level(MeanOnLine(image, at(a, b, -3), at(b, a, -3)));
        for (int depth = 0; depth < 4; ++depth) {
            start[depth] = at(a, b, depth);
            end[depth] = at(b, a, depth);
            means[depth] = level(MeanOnLine(image, start[depth], end[depth]));
            darkest = std::min(darkest, means[depth]);
        }
        ok = darkest <= quiet - 30;
    }
    // Steps of half the contrast: a bar's grey, smoothed with the modules
    // beside it, varies by less.
    int transitions(const WorkingImage& image, int depth) const
    {
        return CountLineTransitions(image, start[depth].x, start[depth].y, end[depth].x, end[depth].y,
                                    (quiet - darkest) / 2);
    }
};

// Whether one of the lines lies on a bar as dark as `bar` (a quarter of the
// way to `quiet` at most) and crosses almost no module edge.
bool HasSolidLine(const WorkingImage& image, const LinesInside& lines, int bar, int quiet)
{
    for (int depth = 0; depth < 4; ++depth)
        if (lines.means[depth] <= bar + (quiet - bar) / 4 && lines.transitions(image, depth) * 10 < lines.length)
            return true;
    return false;
}

// Whether one of the lines inside the leg from a to b lies on the bar and
// crosses almost no module edge: the finder's bar does, even 2 px wide,
// while a timing side crosses every module. Only lines about as dark as
// the darkest count (one on the blurred border of a timing side is neither
// light nor crossed by full steps).
bool SolidInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
{
    const LinesInside lines(image, a, b, inside, darkBar);
    if (lines.length < 8)
        return true;
    return lines.ok && HasSolidLine(image, lines, lines.darkest, lines.quiet);
}

// Whether a line inside the side from a to b crosses a module edge every
// 6 px or more often, as a timing side of modules of 3 px at most does.
bool AlternatesInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
{
    const LinesInside lines(image, a, b, inside, darkBar);
    if (!lines.ok)
        return false;
    for (int depth = 0; depth < 4; ++depth)
        if (lines.transitions(image, depth) * 6 >= lines.length)
            return true;
    return false;
}

}  // namespace

// Timing sides meet the finder's legs at the symbol's other three corners
// and make L's of their own, which locate and fail at some cost: those with
// a leg that is not solid inside are tried after every other candidate.
bool TimingSideLike(const WorkingImage& image, const FinderCandidate& c)
{
    const Point toP0{c.p0.x - c.p1.x, c.p0.y - c.p1.y}, toP2{c.p2.x - c.p1.x, c.p2.y - c.p1.y};
    return !SolidInside(image, c.p1, c.p0, toP2, c.polarity == 1) ||
           !SolidInside(image, c.p1, c.p2, toP0, c.polarity == 1);
}

// Legs shorter than the plain leg belong to symbols of modules of 3 px at
// most, whose far sides are timing sides; an L of short legs whose far
// sides do not alternate (the corner of a solid square, a letter) is not
// worth locating.
bool ShortWithoutTimingSides(const WorkingImage& image, const FinderCandidate& c, int scale)
{
    const int shortLeg = 24 * scale;
    if (std::hypot(double(c.p0.x - c.p1.x), double(c.p0.y - c.p1.y)) >= shortLeg &&
        std::hypot(double(c.p2.x - c.p1.x), double(c.p2.y - c.p1.y)) >= shortLeg)
        return false;
    const Point p3{c.p0.x + c.p2.x - c.p1.x, c.p0.y + c.p2.y - c.p1.y};
    const Point down{c.p1.x - c.p0.x, c.p1.y - c.p0.y}, left{c.p1.x - c.p2.x, c.p1.y - c.p2.y};
    return !AlternatesInside(image, c.p0, p3, down, c.polarity == 1) ||
           !AlternatesInside(image, c.p2, p3, left, c.polarity == 1);
}

bool FramedBySolidSides(const WorkingImage& image, const FinderCandidate& c)
{
    const Point p3{c.p0.x + c.p2.x - c.p1.x, c.p0.y + c.p2.y - c.p1.y};
    const Point toP0{c.p0.x - c.p1.x, c.p0.y - c.p1.y}, toP2{c.p2.x - c.p1.x, c.p2.y - c.p1.y};
    const bool darkBar = c.polarity == 1;
    const LinesInside leg(image, c.p1, c.p0, toP2, darkBar);
    if (!leg.ok)
        return false;
    const auto solidLikeLeg = [&](Point a, Point b, Point inside) {
        const LinesInside side(image, a, b, inside, darkBar);
        return side.ok && HasSolidLine(image, side, leg.darkest, leg.quiet);
    };
    return solidLikeLeg(c.p0, p3, Point{-toP0.x, -toP0.y}) && solidLikeLeg(c.p2, p3, Point{-toP2.x, -toP2.y});
}

namespace {

// Lines across bars: at least this many grey steps, a bar and a space being
// two. The short leg of a bar code's corner spans few bars, blurred ones
// barely clearing the threshold; the lines along tell bars from modules.
constexpr int kAcrossBarSteps = 4;
// Lines along the bars: at most this many steps, for bars that bend or
// lean a little against the leg.
constexpr int kAlongBarSteps = 2;
// The greys the lines across must span before bars are looked for.
constexpr int kBarContrast = 40;

Point Within(Point corner, Point a, double s, Point b, double t)
{
    return Point{static_cast<int>(std::lround(corner.x + a.x * s + b.x * t)),
                 static_cast<int>(std::lround(corner.y + a.y * s + b.y * t))};
}

struct Profile {
    int n = 0, darkest = 255, lightest = 0;
};

Profile SampleProfile(Point a, Point b)
{
    uint8_t* samples = DmState().locate.lookSamples;
    Profile p;
    p.n = SampleLineLimited(a.x, a.y, b.x, b.y, samples);
    for (int i = 0; i < p.n; ++i) {
        p.darkest = std::min<int>(p.darkest, samples[i]);
        p.lightest = std::max<int>(p.lightest, samples[i]);
    }
    return p;
}

int StepsOn(Point a, Point b, int t)
{
    const Profile p = SampleProfile(a, b);
    return p.n < 2 ? 0 : CountProfileTransitions(DmState().locate.lookSamples, p.n, t);
}

// The parallelogram on corner, bar (a leg) and ends (the other leg), an
// eighth left out at each side: three lines across the bars must cross many,
// and seven of eight lines along them almost none.
bool BarsAlong(Point corner, Point bar, Point ends)
{
    int darkest = 255, lightest = 0;
    for (double s : {0.25, 0.5, 0.75}) {
        const Profile p = SampleProfile(Within(corner, bar, s, ends, 0.125), Within(corner, bar, s, ends, 0.875));
        darkest = std::min(darkest, p.darkest);
        lightest = std::max(lightest, p.lightest);
    }
    if (lightest - darkest < kBarContrast)
        return false;
    const int t = (lightest - darkest) / 3;
    int across = 0;
    for (double s : {0.25, 0.5, 0.75})
        across +=
            StepsOn(Within(corner, bar, s, ends, 0.125), Within(corner, bar, s, ends, 0.875), t) >= kAcrossBarSteps;
    if (across < 2)
        return false;
    int crossed = 0;
    for (int i = 0; i < 8 && crossed < 2; ++i) {
        const double t8 = (i + 0.5) / 8;
        crossed +=
            StepsOn(Within(corner, bar, 0.125, ends, t8), Within(corner, bar, 0.875, ends, t8), t) > kAlongBarSteps;
    }
    return crossed < 2;
}

}  // namespace

bool BarsBesideLeg(const FinderCandidate& c)
{
    const Point toP0{c.p0.x - c.p1.x, c.p0.y - c.p1.y}, toP2{c.p2.x - c.p1.x, c.p2.y - c.p1.y};
    return BarsAlong(c.p1, toP0, toP2) || BarsAlong(c.p1, toP2, toP0);
}

bool LooksLikeTimingCorner(const FinderAttempt& at)
{
    return LegFacesFinder(at.corner, at.legEnd0, at.legEnd2, at.fourth, at.polarity) ||
           LegFacesFinder(at.corner, at.legEnd2, at.legEnd0, at.fourth, at.polarity);
}

}  // namespace barvex
