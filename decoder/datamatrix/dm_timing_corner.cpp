// A quick look at a finder candidate before it is located: an L read off the
// timing corner of a symbol has dashed legs and, opposite them, the symbol's
// solid finder. Locating, sampling and decoding such an L (and its smaller
// size classes) costs milliseconds and cannot read.
#include <initializer_list>

#include "dm_locate.h"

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
    static uint8_t samples[kSampleLineLimit];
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

}  // namespace

bool LooksLikeTimingCorner(const FinderAttempt& at)
{
    return LegFacesFinder(at.corner, at.legEnd0, at.legEnd2, at.fourth, at.polarity) ||
           LegFacesFinder(at.corner, at.legEnd2, at.legEnd0, at.fourth, at.polarity);
}

}  // namespace barvex
