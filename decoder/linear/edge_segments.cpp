// Matched edges of a line pair followed along their bar into segments: the
// edge tracker, the covered and duplicate tests, and the segment's band.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "front_end.h"
#include "locator_internal.h"
#include "primitives.h"

namespace barvex {
namespace {

// Grows edges matched on two scan lines, four lines apart, into segments that follow a bar.
// BuildSegments skips a pair whose first point lies on a segment from before the call, tracks the
// others both ways, joins the two tracks and either lengthens a segment with the same first end or
// appends a new one. The searches read table.keys, a packed copy of the segments' widened boxes
// and first ends, so a change to a segment must reach its keys before the next search.
int MinimumLength(const ScanFrame& frame)
{
    return frame.columns ? 20 : 25;
}

int RoundedLength(Point a, Point b)
{
    return static_cast<int>(std::hypot(double(b.x) - a.x, double(b.y) - a.y) + 0.5);
}

// Needs the ends and length from SetEnds. The band reaches two pixels to each side: (10,50) to
// (40,50) gives (10,52), (10,48), (40,52), (40,48). The corners come in pairs per end, not around
// the outline.
void FillBandAndBox(EdgeSegment& s)
{
    const double length = std::max(1, s.length);
    const double nx = -(s.y1 - s.y0) / length, ny = (s.x1 - s.x0) / length;
    const auto at = [](double x, double y) {
        return Point{static_cast<int32_t>(std::floor(x + 0.5)), static_cast<int32_t>(std::floor(y + 0.5))};
    };
    s.band.p[0] = at(s.x0 + 2 * nx, s.y0 + 2 * ny);
    s.band.p[1] = at(s.x0 - 2 * nx, s.y0 - 2 * ny);
    s.band.p[2] = at(s.x1 + 2 * nx, s.y1 + 2 * ny);
    s.band.p[3] = at(s.x1 - 2 * nx, s.y1 - 2 * ny);
    s.box[0] = static_cast<int16_t>(std::min(s.x0, s.x1));
    s.box[1] = static_cast<int16_t>(std::max(s.x0, s.x1));
    s.box[2] = static_cast<int16_t>(std::min(s.y0, s.y1));
    s.box[3] = static_cast<int16_t>(std::max(s.y0, s.y1));
}

void SetEnds(EdgeSegment& s, Point a, Point b, bool truncateLength)
{
    s.x0 = a.x;
    s.y0 = a.y;
    s.x1 = b.x;
    s.y1 = b.y;
    s.xc = (a.x + b.x) >> 1;
    s.yc = (a.y + b.y) >> 1;
    s.length =
        truncateLength ? static_cast<int>(std::hypot(double(b.x) - a.x, double(b.y) - a.y)) : RoundedLength(a, b);
    s.angleClass = 0;
}

// Three pixels cover the band's two and its rounding. The fourth at the top admits points on row
// scans that only reach the box through Covered's four-line offset.
void CopyKey(const EdgeSegment& s, SegmentKeys& keys, int i)
{
    keys.left[i] = s.box[0] - 3;
    keys.right[i] = s.box[1] + 3;
    keys.top[i] = s.box[2] - 4;
    keys.bottom[i] = s.box[3] + 3;
    keys.x0[i] = s.x0;
    keys.y0[i] = s.y0;
}

// The first index from `from` below `count` where near(i) holds, or -1.
// Blocks of eight are tested whole first, without a branch per index, which
// the compiler turns into vector compares; near may read up to seven
// indices past count.
template <typename Near>
int FirstNear(int from, int count, Near near)
{
    for (int i = from; i < count; i += 8) {
        int any = 0;
        for (int j = 0; j < 8; ++j)
            any |= near(i + j);
        if (any == 0)
            continue;
        // The rescan stops at count, so a hit in the padding is never returned: with 13 entries
        // the second block tests 8 to 15 but can yield only 8 to 12.
        for (int j = i; j < std::min(i + 8, count); ++j)
            if (near(j))
                return j;
    }
    return -1;
}

// P lies on an existing segment: in its band, or within its box and one pixel of its line.
bool Covered(const ScanFrame& frame, Point p, const SegmentTable& table, int entries)
{
    const SegmentKeys& k = table.keys;
    // The band lies within the box widened by its two pixels.
    const auto inWindow = [&](int i) {
        return (p.x >= k.left[i]) & (p.x <= k.right[i]) & (p.y >= k.top[i]) & (p.y <= k.bottom[i]);
    };
    for (int i = FirstNear(0, entries, inWindow); i >= 0; i = FirstNear(i + 1, entries, inWindow)) {
        const EdgeSegment& s = table.segments[i];
        if (IsPointInQuad(p, s.band))
            return true;
        // Taking the line four further on, that of the pair's second edge, accepts a segment that
        // starts between the two lines and refuses one that ends before the second.
        const int u = frame.U(p), v4 = frame.V(p) + 4;
        const int uMin = frame.columns ? s.box[2] : s.box[0], uMax = frame.columns ? s.box[3] : s.box[1];
        const int vMin = frame.columns ? s.box[0] : s.box[2], vMax = frame.columns ? s.box[1] : s.box[3];
        if (u < uMin || u > uMax || v4 < vMin || v4 > vMax)
            continue;
        // The cross product is the distance from the line times the segment's length, so comparing
        // it with the length means one pixel without a division. It is formed in 64 bits to avoid
        // overflow.
        const int64_t cross = int64_t{s.x1 - s.x0} * (p.y - s.y1) - int64_t{s.y1 - s.y0} * (p.x - s.x1);
        if (std::llabs(cross) <= s.length)
            return true;
    }
    return false;
}

int AngleDifference(int a, int b)
{
    const int d = std::abs(a - b);
    return std::min(d, 180 - d);  // 0 and 180 degrees are one direction
}

}  // namespace

// Walks two lines at a time, up from p or down from q, until no edge fits, the margin is reached
// or the budget is spent. p must be on the lower-numbered line, since endA is returned as the
// upper end and endB as the lower. The untracked point of the pair serves as the other end.
bool TrackEdge(const ScanFrame& frame, Point p, Point q, bool upward, int expectedStep, TrackResult& out)
{
    const int pv = frame.V(p), qv = frame.V(q);
    if (pv == qv)
        return false;
    const Point s = upward ? p : q, t = upward ? q : p;
    const int step = upward ? -2 : 2;
    const int budget = Settings().locatorBudget;
    const int lines = frame.Lines(), length = frame.Length();
    const int edgeMax = frame.columns ? 64 : 196608;
    int points = 2, accepted = 0, shift = -2, expected = expectedStep;
    int lastU = frame.U(s), lastV = frame.V(s), v = lastV + step, windowStart = lastU + shift;
    bool raised = false, raisedOnce = false;
    int32_t edges[8];
    while (windowStart >= 16 && windowStart <= length - 16 && v >= 16 && v <= lines - 16) {
        const int n = frame.FallingEdges(v, windowStart, 8, 102, 6, edges, 8);
        int chosen = -1, bestCost = INT32_MAX, chosenPos = 0;
        for (int k = 0; k < n; ++k) {
            if (edges[k] < 18 || edges[k] > edgeMax) {
                // Positions are in sixteenths of a pixel from windowStart. If the first edge is
                // out of range but another fits, the same line is read again with the window a
                // pixel further back, once per track: an edge at 12 then lies near 28 and is
                // accepted.
                if (k == 0 && !raisedOnce) {
                    raised = true;
                    raisedOnce = true;
                }
                continue;
            }
            const int pos = windowStart + ((edges[k] + 8) >> 4);
            const int cost = std::abs(std::abs(pos - lastU) - expected);
            if (cost < bestCost) {
                bestCost = cost;
                chosen = edges[k];
                chosenPos = pos;
            }
        }
        if (chosen < 0)
            break;
        if (raised) {
            raised = false;
            shift += shift < 0 ? -1 : 1;
            windowStart = lastU + shift;
            continue;
        }
        // An edge less than two pixels into the window moves the following windows back by one
        // more pixel, leaving room for it to drift that way.
        if (chosen >= 17 && chosen <= 31)
            shift += shift < 0 ? -1 : 1;
        const int displacement = chosenPos - lastU;
        // The first step is exempt, because the caller's expectation spans four lines and a step
        // only two. Later steps may differ by two pixels: after 1, a step of 4 ends the track.
        if (accepted >= 1 && std::abs(expected - displacement) > 2)
            break;
        expected = displacement;
        lastU = chosenPos;
        lastV = v;
        ++accepted;
        ++points;
        if (points >= budget)
            break;
        v += step;
        windowStart = chosenPos + shift;
    }
    // The starting pair counts as two points, so a track needs at least two edges of its own.
    if (points <= 3)
        return false;
    const Point last = frame.ToImage(lastU, lastV);
    out.endA = upward ? last : t;
    out.endB = upward ? t : last;
    out.points = points;
    return true;
}

void PackSegmentKeys(SegmentTable& table)
{
    for (int i = 0; i < table.count; ++i)
        CopyKey(table.segments[i], table.keys, i);
}

int BuildSegments(const ScanFrame& frame, const EdgePairMatcher& m, int bandStart)
{
    SegmentTable& table = Segments();
    const int budgetHalf = Settings().locatorBudget / 2;
    const int minimum = MinimumLength(frame);
    const int entries = table.count;
    // Gives 2 below twelve pairs and 3 from there on. After the first covered pair, tracked pairs
    // are sampled at this spacing instead of one by one.
    const int stride = std::clamp(m.pairCount / 4, 2, 3);
    int step = 1, kept = 0, sum = 0;
    const int v = m.lineA;
    for (int h = 0; h < m.pairCount;) {
        const int uA = bandStart + ((m.listA[m.indexA[h]] + 8) >> 4);
        const int uB = bandStart + ((m.listB[m.indexB[h]] + 8) >> 4);
        const Point p = frame.ToImage(uA, v), q = frame.ToImage(uB, v + 4);
        if (Covered(frame, p, table, entries)) {
            step = stride;
            h += std::max(1, stride / 2);
            continue;
        }
        h += step;
        TrackResult up{}, down{};
        const bool hasUp = TrackEdge(frame, p, q, true, uA - uB, up);
        const bool hasDown = TrackEdge(frame, p, q, false, -(uA - uB), down);
        if (!hasUp && !hasDown)
            continue;
        Point a, b;
        if (hasUp && hasDown) {
            a = up.endA;
            b = down.endB;
            // Halves that differ by ten degrees or more are not joined; the one with more points
            // stands alone.
            if (AngleDifference(SegmentAngle(up.endA, up.endB), SegmentAngle(down.endA, down.endB)) >= 10) {
                const TrackResult& longer = up.points > down.points ? up : down;
                a = longer.endA;
                b = longer.endB;
            }
        } else {
            const TrackResult& only = hasUp ? up : down;
            a = only.endA;
            b = only.endB;
        }
        // The same first end as a segment already there: keep the longer along the bar.
        const SegmentKeys& k = table.keys;
        const int same = FirstNear(
            0, table.count, [&](int i) { return (std::abs(k.x0[i] - a.x) <= 2) & (std::abs(k.y0[i] - a.y) <= 2); });
        if (same >= 0) {
            EdgeSegment& s = table.segments[same];
            // A span in lines never exceeds the true length, so a replacement is longer than the
            // segment it overwrites.
            if (frame.V(b) - frame.V(a) > s.length) {
                SetEnds(s, a, b, true);
                if (s.length >= minimum) {
                    FillBandAndBox(s);
                    sum += s.length;
                    ++kept;
                }
                CopyKey(s, table.keys, same);
            }
            continue;
        }
        if (table.count >= kSegmentTableCapacity)
            break;
        EdgeSegment& s = table.segments[table.count];
        // The slot past the end is only scratch until count grows; a track that is too short is
        // overwritten by the next one.
        SetEnds(s, a, b, false);
        if (s.length >= minimum) {
            FillBandAndBox(s);
            CopyKey(s, table.keys, table.count);
            ++table.count;
            sum += s.length;
            ++kept;
        }
        if (table.count >= budgetHalf)
            break;
    }
    return kept > 0 ? sum / kept : 0;
}

}  // namespace barvex
