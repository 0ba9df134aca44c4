/*
 * Searches the current grey image for the square finder patterns of QR symbols and collects their
 * corners and centres, in sixteenths of a pixel, in the detector's table. Rows rowStep apart are
 * reduced to edges, and six successive edges that fit 1:1:3:1:1 and continue in the row scanned
 * before are queued as a candidate. Once the scan is two crossing widths further down, the
 * candidate is centred, measured along sixteen rays and outlined by four fitted lines.
 * ResetQrFinderDetector must run first with the image's width, then FindQrFinderPatterns;
 * ConfirmDueCandidates with 0xFFFF takes what is still queued.
 */
#include "qr_finder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "primitives.h"

namespace barvex {

namespace {

// A run of the row scan ends before more than this many equal steps.
constexpr int kRowPlateau = 3;

bool isFalling(const RowEdge& e)
{
    return (e.packed & kRowEdgeFalling) != 0;
}
uint16_t u16(int v)
{
    return uint16_t(v);
}
int absDiff16(int a, int b)
{
    // The difference wraps to a signed 16-bit value first, so the result is the true distance only
    // while the operands are less than 32768 apart.
    return std::abs(int(int16_t(a - b)));
}

// ---- queue ----

void queuePush(RowCandidateQueue& q, const FinderRowCandidate& c)
{
    q.slots[q.write] = c;
    if (++q.write == kFinderQueueSlots) {
        q.write = 0;
        // Flipped here and in queuePop, so lap is 1 while both indices have wrapped equally often.
        // That tells an empty queue from a full one when write equals read.
        q.lap ^= 1;
    }
}

FinderRowCandidate queuePop(RowCandidateQueue& q)
{
    const FinderRowCandidate c = q.slots[q.read];
    if (++q.read == kFinderQueueSlots) {
        q.read = 0;
        q.lap ^= 1;
    }
    return c;
}

// ---- row scan ----

int buildAlternatingList(FinderDetector& d, const ScannedRow& row)
{
    if (row.count == 0)
        return 0;
    int n = 0;
    // The first edge sets which kind comes first. Falling edges at 100 and 130 followed by rising
    // ones at 200 and 230 leave 130 and 200.
    bool expectFalling = isFalling(row.edges[0]);
    for (int i = 0; i < row.count; ++i) {
        const RowEdge& e = row.edges[i];
        if (isFalling(e) == expectFalling) {
            if (n < kAlternatingCapacity)
                d.alternating[n++] = e;
            expectFalling = !expectFalling;
        } else if (n > 0 && isFalling(e)) {
            // Of two edges of one kind in a row, the one next to the dark
            // run stays: the later falling edge, the earlier rising one. A
            // staircase from white paper to a grey quiet zone to a dark
            // module would otherwise lose the module's edge to the paper's
            // when that one is the stronger.
            d.alternating[n - 1] = e;
        }
    }
    return n;
}

// The 1:1:3:1:1 proportions of a finder crossing on six edge positions.
bool passesRunTest(const uint32_t* e)
{
    const uint32_t W = e[5] - e[0];
    const uint32_t r1 = e[1] - e[0], r2 = e[2] - e[1], r3 = e[3] - e[2], r4 = e[4] - e[3], r5 = e[5] - e[4];
    // Each of these spans joins two edges of the same kind, so a shift that widens the dark runs
    // and narrows the light ones cancels out. Runs of 16, 16, 48, 16, 16 and of 20, 12, 52, 12, 20
    // both give 32, 64, 64, 32.
    const uint32_t g1 = e[2] - e[0], g2 = e[3] - e[1], g3 = e[4] - e[2], g4 = e[5] - e[3];
    // The centre run of a finder is 3/7 of the crossing. A fifth admits
    // every crossing of a checkerboard's modules (1:1:1:1:1): a uniform
    // mask-0 symbol then fills the queue of row hits and the rows through
    // its real finders go unscanned. Two ninths keeps blur and perspective.
    if (W > 5734 || 4 * g1 < W || 4 * g4 < W || 9 * r3 < 2 * W)
        return false;
    if (25u * uint32_t(std::abs(int(g4) - int(g1))) > 4 * W || 25u * uint32_t(std::abs(int(r4) - int(r2))) > 2 * W)
        return false;
    if (2 * g2 > 5 * g1 || 2 * g3 > 5 * g1 || 2 * g2 > 5 * g4 || 2 * g3 > 5 * g4)
        return false;
    if (W > 800) {
        if (2 * g3 < 3 * g1 || 2 * g2 < 3 * g1 || 2 * g3 < 3 * g4 || 2 * g2 < 3 * g4)
            return false;
    } else if (5 * g3 < 4 * g1 || 5 * g2 < 4 * g1 || 5 * g3 < 4 * g4 || 5 * g2 < 4 * g4) {
        return false;
    }
    // Sum of the deviations from the ideal, where the inner spans are twice the outer ones and the
    // two sides mirror each other. Both examples above give 0. The limit is the crossing's own
    // width, but at most 400, which is 25 pixels.
    const uint32_t S =
        uint32_t(absDiff16(int(g3), int(2 * g4)) + absDiff16(int(g2), int(2 * g1)) + 2 * absDiff16(int(g1), int(g4)) +
                 2 * absDiff16(int(r1), int(r5)) + absDiff16(int(r4), int(r2)));
    return S <= W && S <= 400;
}

struct Match {
    int index;      // edge index in the row above, -1 when none
    uint32_t pos;   // 0 when none
    uint32_t disp;  // 255 when none
};

// Nearest edge of the wanted kind to `target` in [lo, hi), from `from` on.
int nearestEdge(const ScannedRow& above, int from, bool falling, uint32_t target, uint32_t lo, uint32_t hi)
{
    int best = -1;
    uint32_t bestDist = 0xFFFFFFFF;
    for (int i = from; i < above.count; ++i) {
        const uint32_t p = uint32_t(above.edges[i].position);
        if (p >= hi)
            break;
        if (p < lo || isFalling(above.edges[i]) != falling)
            continue;
        const uint32_t d = p > target ? p - target : target - p;
        // Positions ascend along the row, so once the distance stops shrinking no later edge can
        // be nearer. On a tie the left edge stays.
        if (d >= bestDist)
            break;
        best = i;
        bestDist = d;
    }
    return best;
}

void loseMatch(Match& m)
{
    m = Match{-1, 0, 255};
}

// Finds the six window edges again in the row above.
void matchRowAbove(const ScannedRow& above, int& cursor, const uint32_t* e, Match* m)
{
    const uint16_t low0 = u16(int(e[0]) - 128);
    while (cursor < above.count && uint16_t(above.edges[cursor].position) < low0)
        ++cursor;
    // Kept for the second pass, which looks around the edge itself and may have to start further
    // left than local has moved by then.
    const int windowCursor = cursor;
    int local = cursor;
    const uint32_t mid = (e[0] + e[5] + 1) >> 1;
    for (int k = 0; k < 6; ++k) {
        const bool falling = (k % 2) == 0;
        // The first pass aims a quarter of the way from the edge towards the window's middle. With
        // edges from 1000 to 1700 the middle is 1350, so the outer two are sought around 1088 and
        // 1613, within 128 (8 pixels) on either side.
        const uint32_t p = (mid + 3 * e[k] + 2) >> 2;
        const uint16_t lo = u16(int(p) - 128), hi = u16(int(p) + 128);
        while (local < above.count && uint16_t(above.edges[local].position) < lo)
            ++local;
        const int found = nearestEdge(above, local, falling, p, lo, hi);
        if (found < 0) {
            loseMatch(m[k]);
        } else {
            const uint32_t pos = uint32_t(above.edges[found].position);
            m[k] = Match{found, pos, uint32_t(uint16_t(pos > e[k] ? pos - e[k] : e[k] - pos))};
        }
    }
    // Two window edges of one kind may have claimed the same edge above. The one that moved less
    // keeps it; on a tie the left one gives way.
    for (int j = 0; j <= 3; ++j)
        for (int l = j + 2; l < 6; l += 2)
            if (l <= j + 4 && m[j].index >= 0 && m[j].index == m[l].index)
                loseMatch(m[j].disp >= m[l].disp ? m[j] : m[l]);
    // Matches have to keep the left-to-right order of the window. Of two crossed neighbours the
    // one that moved further is dropped.
    for (int k = 0; k <= 4; ++k)
        if (m[k].index >= 0 && m[k + 1].index >= 0 && m[k].pos > m[k + 1].pos)
            loseMatch(m[k].disp >= m[k + 1].disp ? m[k] : m[k + 1]);
    // Second pass for the edges without a match, now aimed at the edge's own position. The search
    // stays strictly between the nearest matched neighbours, including those this loop has just
    // found, so it cannot bring back a shared edge or a crossing.
    for (int k = 0; k < 6; ++k) {
        if (m[k].index >= 0)
            continue;
        int lo = int(e[k]) - 128, hi = int(e[k]) + 128;
        for (int j = k - 1; j >= 0; --j)
            if (m[j].index >= 0) {
                lo = std::max(lo, int(m[j].pos));
                break;
            }
        for (int j = k + 1; j < 6; ++j)
            if (m[j].index >= 0) {
                hi = std::min(hi, int(m[j].pos));
                break;
            }
        if (lo + 1 >= hi - 1)
            continue;
        const int found = nearestEdge(above, windowCursor, (k % 2) == 0, e[k], uint32_t(std::max(lo + 1, 0)),
                                      uint32_t(std::max(hi - 1, 0)));
        if (found >= 0) {
            const uint32_t pos = uint32_t(above.edges[found].position);
            m[k] = Match{found, pos, uint32_t(uint16_t(pos > e[k] ? pos - e[k] : e[k] - pos))};
        }
    }
}

// The wider the crossing, the more of it must reappear above. Up to 300 (under 19 pixels) it
// passes unchecked, up to 500 the outer four edges are needed, beyond that all six. Above 1300 the
// matched edges must pass the run test themselves.
bool checkAgainstRowAbove(const uint32_t* e, const Match* m)
{
    const uint16_t W = u16(int(e[5] - e[0]));
    if (W > 300 && (m[0].index < 0 || m[1].index < 0 || m[4].index < 0 || m[5].index < 0))
        return false;
    if (W > 500 && (m[2].index < 0 || m[3].index < 0))
        return false;
    if (W > 500) {
        uint32_t mp[6];
        for (int k = 0; k < 6; ++k)
            mp[k] = m[k].pos;
        // All six matches exist at this point, because wider windows with a missing one were
        // refused above; the 0 of a lost match never enters the proportions.
        if (passesRunTest(mp))
            return true;
    }
    if (W > 1300)
        return false;
    if (W <= 300)
        return true;
    int d[6];
    for (int k = 0; k < 6; ++k)
        d[k] = m[k].index < 0 ? 255 : int(int16_t(int(m[k].pos) - int(e[k])));
    // The inner pair counts only where its matches are guaranteed. In windows up to 500 those two
    // may be missing, and their 255 would spoil the spread.
    const int nl = W > 500 ? 3 : 2;
    int minL = d[0], maxL = d[0], minR = d[5], maxR = d[5];
    for (int k = 0; k < nl; ++k) {
        minL = std::min(minL, d[k]);
        maxL = std::max(maxL, d[k]);
        minR = std::min(minR, d[5 - k]);
        maxR = std::max(maxR, d[5 - k]);
    }
    // Edges of one side must move together: the two spreads may add up to 5 pixels. The second
    // condition limits how far the sides move apart, that is, how much wider the row above may be.
    if ((maxR - minR) + (maxL - minL) <= 80 && minR - maxL <= 25)
        return true;
    // A turned finder of a few pixels a module shows its 1:1:3:1:1 only
    // on the one or two scanned rows next to its centre, and the edges of
    // its nested squares move apart from row to row: the displacement test
    // would refuse it on every row. The pattern still has to continue in
    // the row above, every edge of it; the confirmation judges the rest.
    for (int k = 0; k < 6; ++k)
        if (m[k].index < 0)
            return false;
    return true;
}

// Slides a window of six edges over the alternating list and queues the windows that pass. The
// queue must have a free slot on entry; the scan of the row ends as soon as the last one is taken.
void scanRow(FinderDetector& d, const ScannedRow& row, const ScannedRow& above)
{
    const int n = buildAlternatingList(d, row);
    int cursor = 0;
    for (int i = 0; i + 5 < n; ++i) {
        if (!isFalling(d.alternating[i]))
            continue;
        uint32_t e[6];
        for (int k = 0; k < 6; ++k)
            e[k] = uint32_t(d.alternating[i + k].position);
        if (!passesRunTest(e))
            continue;
        Match m[6];
        matchRowAbove(above, cursor, e, m);
        if (!checkAgainstRowAbove(e, m))
            continue;
        FinderRowCandidate c{};
        // Mean of the six edges with the centre block's two counted double, so the weights add up
        // to 8. Edges 1000, 1100, 1200, 1500, 1600, 1700 sum to 10800 and give 1350.
        c.x16 = u16(int((e[0] + e[1] + 2 * e[2] + 2 * e[3] + e[4] + e[5] + 4) >> 3));
        c.y16 = u16(16 * row.y);
        // Carries two values: the row from which the candidate may be confirmed, and the crossing
        // width, which is half of due16 - y16. A width of 700 makes it due 1400 sixteenths, or
        // 87.5 rows, further down.
        c.due16 = u16(int(2 * (e[5] - e[0])) + c.y16);
        // Samples the pixel in the middle of each light run and keeps the brighter. For edges 1100
        // and 1200 that is (2300 + 16) >> 5, pixel 72.
        c.ringLevel = std::max(row.pixels[(e[1] + e[2] + 16) >> 5], row.pixels[(e[3] + e[4] + 16) >> 5]);
        c.polarity = 0;
        queuePush(d.queue, c);
        if (d.queue.full())
            return;
    }
}

// ---- confirmation: centre, rays, star test, outline ----

struct Slope {
    // Sample indices along a ray, both inclusive.
    int first, last;
};

// Area of a slope: 2A - delta, and delta; false when flat.
bool slopeArea(const uint8_t* s, Slope sl, int64_t* twoAMinusDelta, int64_t* delta)
{
    const int u = s[sl.first], z = s[sl.last];
    const int d = std::abs(z - u);
    if (d == 0)
        return false;
    int64_t sum = 0;
    // The area between the samples and the slope's end level places the edge between samples. For
    // 10, 10, 60, 110 with the slope from index 1 to 3, delta is 100, the sum 50 and A 250. 2A -
    // delta is then 400, and divided by delta it gives 4, twice the edge's position at sample 2.
    for (int k = sl.first + 1; k <= sl.last; ++k)
        sum += std::abs(z - s[k]);
    const int64_t A = int64_t(d) * (sl.first + 1) + sum;
    *twoAMinusDelta = 2 * A - d;
    *delta = d;
    return true;
}

enum class Measure { Small, Large, LowContrast };

// Splits a ray into the rise from the dark centre to the light ring, the fall into the outer dark
// ring and the rise out of it. A true result does not promise that all three exist: a slope that
// was not found may be flat, which slopeArea then refuses.
bool findSlopes(const uint8_t* s, int count, int T, Measure measure, Slope* r1, Slope* f2, Slope* r3)
{
    if (measure == Measure::LowContrast) {
        const int end = count - 2;
        if (end <= 0)
            return false;
        int i = 0;
        while (i < end && s[i] < T && s[i + 1] < T)
            ++i;
        while (i > 0 && s[i - 1] < s[i])
            --i;
        // A rise ends only when both following samples are lower, so a single dip does not cut it
        // short. Looking two samples ahead is why end lies two before count.
        auto riseEnd = [&](int from) {
            int j = from;
            while (j < end && !(s[j + 1] < s[j] && s[j + 2] < s[j]))
                ++j;
            return j;
        };
        auto fallEnd = [&](int from) {
            int j = from;
            while (j < end && !(s[j + 1] >= s[j] && s[j + 2] >= s[j]))
                ++j;
            return j;
        };
        *r1 = {i, riseEnd(i)};
        *f2 = {r1->last, fallEnd(r1->last)};
        *r3 = {f2->last, riseEnd(f2->last)};
        return true;
    }
    const int last = count - 1;
    int i = 0;
    while (i < last && s[i] < T)
        ++i;
    while (i > 0 && s[i - 1] < s[i])
        --i;
    int j = i;
    if (measure == Measure::Small) {
        // Rises must be strict here while falls may pass over equal samples. Each slope starts
        // where the one before ended, so flat stretches between edges fall into one of them.
        while (j < last && s[j + 1] > s[j])
            ++j;
        *r1 = {i, j};
        int k = j;
        while (k < last && s[k + 1] <= s[k])
            ++k;
        *f2 = {j, k};
        int l = k;
        while (l < last && s[l + 1] > s[l])
            ++l;
        *r3 = {k, l};
        return true;
    }
    while (j < last && s[j + 1] >= s[j])
        ++j;
    *r1 = {i, j};
    // In a large pattern the ring has a flat stretch. The fall is therefore located by its
    // crossing of T and followed back to its top, which leaves the flat samples out of both
    // slopes; the second rise is found the same way.
    int k = j;
    while (k < last && s[k] > T)
        ++k;
    while (k > 0 && s[k - 1] > s[k])
        --k;
    int k2 = k;
    while (k2 < last && s[k2 + 1] <= s[k2])
        ++k2;
    *f2 = {k, k2};
    int l = k2;
    while (l < last && s[l] < T)
        ++l;
    while (l > 0 && s[l - 1] < s[l])
        --l;
    int l2 = l;
    while (l2 < last && s[l2 + 1] >= s[l2])
        ++l2;
    *r3 = {l, l2};
    return true;
}

bool measureRay(FinderRay& ray, Measure measure)
{
    // Steps A and B in turn, a pair at a time: a checkerboard sends every
    // module crossing here, sixteen rays each.
    const uint8_t* p = ray.start;
    int i = 0;
    for (; i + 1 < ray.count; i += 2) {
        ray.samples[i] = p[0];
        ray.samples[i + 1] = p[ray.stepA];
        p += ray.stepA + ray.stepB;
    }
    if (i < ray.count)
        ray.samples[i] = *p;
    Slope r1, f2, r3;
    if (!findSlopes(ray.samples, ray.count, ray.threshold, measure, &r1, &f2, &r3))
        return false;
    int64_t a1, d1, a2, dl2, a3, dl3;
    if (!slopeArea(ray.samples, r1, &a1, &d1) || !slopeArea(ray.samples, f2, &a2, &dl2) ||
        !slopeArea(ray.samples, r3, &a3, &dl3))
        return false;
    // stepLength is the length of a pair of steps in 1/256 pixel, and a1 / d1 is twice the
    // position in samples. The result is in sixteenths of a pixel: position 2 on an axis gives 4 *
    // 512 >> 6 = 32, and 4 * 724 >> 6 = 45 on a diagonal.
    const int64_t dist1 = (a1 * ray.stepLength / d1 + 32) >> 6;
    const int64_t e2 = (a2 << 3) / dl2, e3 = (a3 << 3) / dl3;
    const int64_t dist2 = (e2 * ray.stepLength + 256) >> 9, dist3 = (e3 * ray.stepLength + 256) >> 9;
    if (dist1 > ray.limit1 || dist2 > ray.limit2)
        return false;
    ray.d1 = uint16_t(dist1);
    ray.d2 = uint16_t(dist2);
    ray.d3 = uint16_t(dist3);
    // Middle of the outer dark ring in eighths of a sample, not of a pixel; confirmCandidate
    // scales it by the ray's steps. Outside the large measure it is averaged with the sample where
    // the fall ends.
    const int64_t mid = measure == Measure::Large ? (e2 + e3 + 2) >> 2 : (8 * f2.last + 1 + ((e2 + e3 + 2) >> 2)) >> 1;
    ray.ringMid = uint16_t(mid);
    return ray.ringMid != 0;
}

// Compares opposite rays, then neighbouring ones. It succeeds only after all sixteen rays were
// measured in this call, so distances and ring middles left in the rays come from a single
// measure.
bool starTest(FinderDetector& d, Measure measure)
{
    uint16_t S1 = 0, S2 = 0, S3 = 0, SD = 0;
    for (int k = 0; k < 8; ++k) {
        if (!measureRay(d.rays[k], measure) || !measureRay(d.rays[k + 8], measure)) {
            return false;
        }
        const FinderRay &a = d.rays[k], &b = d.rays[k + 8];
        // Ideal rays cross the edges at 1.5, 2.5 and 3.5 modules. That gives T = 7 and da = db =
        // 2, well inside the limits of a fifth and three fifths of T.
        const int T = u16(a.d3 + b.d3), da = u16(a.d3 - a.d1), db = u16(b.d3 - b.d1);
        // Each sum spans from one side's ring edge to the other side's centre edge, 4 modules of
        // the 7 in the ideal case. X = Y = 2 * da = 2 * db then makes D zero.
        const int X = u16(a.d2 + b.d1), Y = u16(b.d2 + a.d1);
        if (5 * da < T || 5 * db < T || 5 * da > 3 * T || 5 * db > 3 * T) {
            return false;
        }
        if (3 * X < T || 3 * Y < T || 3 * X > 2 * T || 3 * Y > 2 * T) {
            return false;
        }
        const int D = u16(16 * std::abs(da - db) + 4 * std::abs(X - Y) + std::abs(Y - 2 * db) + std::abs(X - 2 * db) +
                          std::abs(2 * da - Y) + std::abs(2 * da - X));
        if (D > 2500 || D > 6 * T) {
            return false;
        }
        S1 = u16(S1 + a.d1 + b.d1);
        S2 = u16(S2 + X);
        S3 = u16(S3 + T);
        SD = u16(SD + D);
    }
    if (SD > 6000 && SD > 4 * S1)
        return false;
    // A finder's dark centre block reaches 3/7 of the way to its outer
    // edge; a crossing of a checkerboard's modules (1:1:1:1:1, which the row
    // test lets through) reaches only 1/5. A quarter would let the
    // checkerboard of a uniform mask-0 symbol flood the table with finders
    // that then take the real ones' places in the grouping.
    if (S3 > 3 * S1)
        return false;
    // Checks that the outline is convex from ray to ray. A middle ray shorter than its neighbours
    // is a dent and counts tenfold; a longer one is a bulge, as at a corner, and counts once.
    // Distances 35, 30, 35 give 100, while 35, 40, 35 give 10.
    for (int i = 0; i < 16; ++i) {
        const FinderRay &r0 = d.rays[i], &r1 = d.rays[(i + 1) % 16], &r2 = d.rays[(i + 2) % 16];
        const int q3 = int16_t(r0.d3 + r2.d3 - 2 * r1.d3);
        const int F = int16_t(q3 < 0 ? -q3 : 10 * q3);
        if (F > 8 * r0.d3 || 2 * F > S3 || F > S2)
            return false;
        const int q2 = int16_t(r0.d2 + r2.d2 - 2 * r1.d2);
        const int F2 = int16_t(q2 < 0 ? -q2 : 10 * q2);
        if (2 * F2 > S2 || F2 > S1)
            return false;
    }
    return true;
}

// Pixel displacement of one address offset on an image of width w.
void offsetToXY(int o, int w, int* dx, int* dy)
{
    // Offsets beyond half a row belong to the next or previous row. With w = 640, 639 becomes one
    // left and one down, and -639 one right and one up.
    if (o > w / 2) {
        *dx = o - w;
        *dy = 1;
    } else if (o < -w / 2) {
        *dx = o + w;
        *dy = -1;
    } else {
        *dx = o;
        *dy = 0;
    }
}

bool fitQuadrilateral(const Point* P, Point* corners)
{
    auto dist2 = [](Point a, Point b) {
        const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
        return dx * dx + dy * dy;
    };
    int64_t e[16], m[16], n[16];
    for (int k = 0; k < 16; ++k)
        e[k] = dist2(P[k], P[(k + 1) % 16]);
    for (int k = 0; k < 16; ++k) {
        // By the law of cosines C is 2ab cos of the angle at P[k + 1], so m[k] is about 1024 cos²,
        // signed like the cosine: -1024 on a straight stretch, 0 at a right angle, -512 at 135
        // degrees.
        const int64_t C = e[k] + e[(k + 1) % 16] - dist2(P[k], P[(k + 2) % 16]);
        const int64_t divisor = (e[k] * e[(k + 1) % 16]) >> 6;
        if (divisor == 0)
            return false;
        const int64_t v = (4 * C * C) / divisor;
        m[k] = C < 0 ? -v : v;
    }
    // Large where the outline bends at P[k + 2] and P[k + 3] but runs straight at the points on
    // either side. A corner cut into two bends of 135 degrees gives -512 - 512 + 1024 + 1024 =
    // 1024.
    for (int k = 0; k < 16; ++k)
        n[k] = m[(k + 1) % 16] + m[(k + 2) % 16] - m[k] - m[(k + 3) % 16];

    // Local maxima around the ring; of several equal values in a row the last is taken, so a
    // corner shared by two positions counts once.
    int peaks[16], np = 0;
    for (int j = 0; j < 16; ++j)
        if (n[j] >= n[(j + 15) % 16] && n[j] > n[(j + 1) % 16])
            peaks[np++] = j;
    if (np < 4)
        return false;
    if (np > 4) {
        std::stable_sort(peaks, peaks + np, [&](int a, int b) { return n[a] > n[b]; });
        np = 4;
        // Back into ring order after ranking by height, since the valleys below are sought between
        // consecutive peaks.
        std::sort(peaks, peaks + 4);
    }
    int64_t peakSum = 0, valleySum = 0;
    for (int s = 0; s < 4; ++s) {
        peakSum += int32_t(n[peaks[s]]);
        const int from = peaks[s], to = s < 3 ? peaks[s + 1] : peaks[0] + 16;
        int64_t valley = 100000;
        for (int j = from + 1; j < to; ++j)
            valley = std::min(valley, n[j % 16]);
        valleySum += valley;
    }
    // A round outline bends evenly and has little contrast between peaks and valleys. The ideal
    // square with cut corners reaches 4 * 1024 + 4 * 1024 = 8192.
    if (peakSum - valleySum < 4300)
        return false;

    int c[4];
    // The bend lies between P[k + 2] and P[k + 3], so the next side starts at peak + 3. Peaks 1,
    // 5, 9, 13 become 4, 8, 12, 0, which is why they are sorted again; each side then has 4
    // points.
    for (int s = 0; s < 4; ++s)
        c[s] = (peaks[s] + 3) % 16;
    std::sort(c, c + 4);
    LineFit sides[4];
    for (int s = 0; s < 4; ++s) {
        const int count = s < 3 ? c[s + 1] - c[s] : c[0] + 16 - c[3];
        Point pts[16];
        for (int j = 0; j < count; ++j)
            pts[j] = P[(c[s] + j) % 16];
        const Point first = P[c[s]], next = P[c[(s + 1) % 4]];
        const int axis = std::abs(first.x - next.x) > std::abs(first.y - next.y) ? 1 : 0;
        if (!FitLine(pts, count, &sides[s], axis))
            return false;
    }
    for (int s = 0; s < 4; ++s)
        if (!IntersectLineFits(sides[(s + 3) % 4], sides[s], &corners[s]))
            return false;
    return true;
}

// Sets up the rays around the refined centre; false when the hit is no finder.
bool setUpRays(FinderDetector& d, const FinderRowCandidate& c, const WorkingImage& img, int* cxOut, int* cyOut)
{
    const int w = img.width, h = img.height;
    const int W = u16(c.due16 - c.y16) >> 1;
    int x = (c.x16 + 8) >> 4, y = (c.y16 + 8) >> 4;
    if (x >= w || y >= h)
        return false;
    // Longest dark run accepted, in pixels: twice the width of a centre block of three sevenths of
    // the crossing. For W = 700 the block is 18.75 pixels and t is 37.
    const int t = 3 * W / 56;
    auto px = [&](int xx, int yy) { return int(img.pixels[size_t(yy) * w + xx]); };

    static const int kNeighbours[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    int bestX = x, bestY = y, v = px(x, y);
    for (const auto& d : kNeighbours) {
        const int nx = x + d[0], ny = y + d[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
            continue;
        if (px(nx, ny) < v) {
            v = px(nx, ny);
            bestX = nx;
            bestY = ny;
        }
    }
    x = bestX;
    y = bestY;
    // Halfway between the darkest pixel near the hit and the light ring; the centring below and
    // the rays share this threshold.
    const int T = (v + c.ringLevel + 1) >> 1;

    // The hit may lie off the middle of the centre block. The dark run is halved vertically first,
    // then horizontally along the row found that way.
    int top = y;
    while (top > 0 && px(x, top) < T)
        --top;
    if (y - top > t)
        return false;
    int bottom = y;
    while (bottom < h && px(x, bottom) < T)
        ++bottom;
    if (bottom - top > t)
        return false;
    const int cy = (top + bottom + 1) >> 1;
    if (cy >= h)
        return false;
    int left = x;
    while (left > 0 && px(left, cy) < T)
        --left;
    if (x - left > t)
        return false;
    int right = x;
    while (right < w && px(right, cy) < T)
        ++right;
    if (right - left > t)
        return false;
    const int cx = (left + right + 1) >> 1;
    if (cx >= w)
        return false;

    // Rays take one sample per pixel of the crossing's width, up to the buffer size, and are
    // shortened below so that they stay inside the image. Ray 0 points up, 4 right, 8 down and 12
    // left; no step moves more than one pixel per axis.
    const int L = std::min((W + 8) >> 4, kFinderRaySamples);
    int counts[16];
    for (int k = 0; k < 16; ++k)
        counts[k] = L;
    if (L > cy) {
        if (cy == 0)
            return false;
        for (int k : {13, 14, 15, 0, 1, 2, 3})
            counts[k] = cy;
    }
    if (L > h - cy) {
        if (h - cy == 0)
            return false;
        for (int k = 5; k <= 11; ++k)
            counts[k] = h - cy;
    }
    if (L > cx) {
        if (cx == 0)
            return false;
        for (int k = 9; k <= 15; ++k)
            counts[k] = std::min(counts[k], cx);
    }
    if (L > w - cx) {
        if (w - cx == 0)
            return false;
        for (int k = 1; k <= 7; ++k)
            counts[k] = std::min(counts[k], w - cx);
    }
    for (int k = 0; k < 16; ++k) {
        FinderRay& r = d.rays[k];
        // All rays share one sample buffer. Each measureRay overwrites it, so only the distances
        // and ring middle stored in the ray itself survive.
        r.samples = d.raySamples;
        r.start = img.pixels + size_t(cy) * w + cx;
        r.count = uint16_t(counts[k]);
        r.threshold = uint16_t(T);
        // Four and six modules, in sixteenths of a pixel, for the ends of the centre block and of
        // the light ring. They are ideally at 1.5 and 2.5 modules along an axis.
        r.limit1 = uint16_t(4 * W / 7);
        r.limit2 = uint16_t(6 * W / 7);
        if (r.count < 3)
            return false;
    }
    *cxOut = cx;
    *cyOut = cy;
    return true;
}

void confirmCandidate(FinderDetector& d, const FinderRowCandidate& c)
{
    if (d.table.count >= kFinderTableCapacity)
        return;
    // Candidates leave the queue in row order, so finders at the front that end above this row
    // cannot contain a later candidate either and are skipped for good.
    while (d.table.confirmStart < d.table.count && d.table.finders[d.table.confirmStart].yMax < c.y16)
        ++d.table.confirmStart;
    for (int i = d.table.confirmStart; i < d.table.count; ++i) {
        const FinderPattern& f = d.table.finders[i];
        // One finder is hit on several rows. After the first hit is confirmed, the others inside
        // its box are dropped here before any ray is measured.
        if (c.x16 > f.xMin && c.x16 < f.xMax && c.y16 > f.yMin && c.y16 < f.yMax)
            return;
    }
    const WorkingImage& img = CurrentImage();
    int cx, cy;
    if (!setUpRays(d, c, img, &cx, &cy))
        return;
    const int W = u16(c.due16 - c.y16) >> 1;
    const Measure measure = c.ringLevel < 50 ? Measure::LowContrast : (W > 480 ? Measure::Large : Measure::Small);
    // The small and large measures end a slope at the first sample that
    // breaks its run; on a noisy picture a single such sample cuts the ring
    // short on one ray and fails the whole finder. The low-contrast measure
    // looks two samples ahead, so it gets a second look at those.
    if (!starTest(d, measure) && (measure == Measure::LowContrast || !starTest(d, Measure::LowContrast)))
        return;

    Point P[16];
    for (int k = 0; k < 16; ++k) {
        const FinderRay& r = d.rays[k];
        int ax, ay, bx, by;
        offsetToXY(r.stepA, img.width, &ax, &ay);
        offsetToXY(r.stepB, img.width, &bx, &by);
        const int dx2 = r.stepA == r.stepB ? 2 * ax : ax + bx;
        const int dy2 = r.stepA == r.stepB ? 2 * ay : ay + by;
        // Points are in eighths of a pixel: the displacement covers two steps and ringMid counts
        // eighths of a sample. Ten samples straight right give (16 * cx + 2 * 80 + 1) / 2, which
        // is 8 * (cx + 10).
        P[k] = Point{(16 * cx + dx2 * r.ringMid + 1) / 2, (16 * cy + dy2 * r.ringMid + 1) / 2};
    }
    Point corners[4];
    if (!fitQuadrilateral(P, corners))
        return;

    FinderPattern f{};
    int sx = 0, sy = 0;
    f.xMin = f.yMin = 0x7FFFFFFF;
    f.xMax = f.yMax = -0x7FFFFFFF;
    for (int i = 0; i < 4; ++i) {
        // Doubling turns eighths into sixteenths of a pixel, the unit of the row candidates. The
        // corners follow the middle of the outer dark ring, about 3 modules from the centre, not
        // the pattern's outer border.
        f.corners[i] = Point{corners[i].x * 2, corners[i].y * 2};
        sx += f.corners[i].x;
        sy += f.corners[i].y;
        f.xMin = std::min(f.xMin, f.corners[i].x);
        f.xMax = std::max(f.xMax, f.corners[i].x);
        f.yMin = std::min(f.yMin, f.corners[i].y);
        f.yMax = std::max(f.yMax, f.corners[i].y);
    }
    f.centreX = (2 + sx) >> 2;
    f.centreY = (2 + sy) >> 2;
    d.table.finders[d.table.count++] = f;
}

}  // namespace

// Empties table and queue and prepares the sixteen rays. The steps are offsets into the pixel
// array, so w must be the width of the image scanned afterwards; rowStep must be positive for the
// scan to advance.
void ResetQrFinderDetector(FinderDetector& d, int w, int rowStep)
{
    d.rowStep = rowStep;
    d.table.count = 0;
    d.table.confirmStart = 0;
    d.queue.write = d.queue.read = 0;
    d.queue.lap = 1;
    std::memset(d.rays, 0, sizeof(d.rays));
    // Clockwise from straight up: along an axis, at 26.6 degrees, along a diagonal.
    const int16_t a[8] = {int16_t(-w), int16_t(-w), int16_t(1 - w), 1, 1, 1, int16_t(w + 1), int16_t(w)};
    // Steps a and b alternate along a ray. Where they differ, as with -w and 1 - w, a pair moves
    // two pixels along one axis and one along the other.
    const int16_t b[8] = {int16_t(-w), int16_t(1 - w), int16_t(1 - w), int16_t(1 - w),
                          1,           int16_t(w + 1), int16_t(w + 1), int16_t(w + 1)};
    // Length of one such pair in 1/256 pixel: 2 pixels, the square root of 5, and twice the square
    // root of 2.
    const uint16_t len[8] = {512, 572, 724, 572, 512, 572, 724, 572};
    for (int k = 0; k < 8; ++k) {
        d.rays[k].stepA = a[k];
        d.rays[k].stepB = b[k];
        d.rays[k].stepLength = len[k];
        d.rays[k + 8].stepA = int16_t(-a[k]);
        d.rays[k + 8].stepB = int16_t(-b[k]);
        d.rays[k + 8].stepLength = len[k];
    }
}

void ConfirmDueCandidates(FinderDetector& d, int y)
{
    // 0xFFFF asks for every queued entry: 16 * y in 16 bits would leave
    // entries due beyond 0xFFF0 unconfirmed.
    const bool all = y == 0xFFFF;
    const uint16_t limit = u16(16 * y);
    // Only the head is tested. A narrow candidate behind a wide one waits until the wide one is
    // due, which preserves the row order confirmCandidate relies on.
    while (!d.queue.empty() && (all || d.queue.slots[d.queue.read].due16 <= limit))
        confirmCandidate(d, queuePop(d.queue));
}

// Returns 1 whether or not anything was found, also for an unusable image; the result is in
// d.table. Candidates not yet due at the last row remain queued.
int FindQrFinderPatterns(FinderDetector& d)
{
    const WorkingImage& img = CurrentImage();
    if (!img.pixels || img.width <= 1 || img.height <= 4 || img.width > kFinderMaxImageSide ||
        img.height > kFinderMaxImageSide)
        return 1;
    int current = 0;
    bool havePrevious = false;
    for (int y = d.rowStep; y < img.height; y += d.rowStep) {
        ScannedRow& row = d.rows[current];
        row.y = y;
        row.pixels = img.pixels + size_t(y) * img.width;
        RowEdgeScan scan{};
        scan.samples = row.pixels;
        scan.length = img.width;
        scan.offset = 0;
        scan.out = row.edges;
        scan.capacity = kRowEdgeCapacity;
        scan.relFactor = 176;
        scan.minStep = 50;
        ExtractRowEdgesSplitAtPlateaus(scan, kRowPlateau);
        row.count = scan.edges;
        if (havePrevious) {
            // Confirming first frees slots for this row's hits. If the queue is still full the row
            // is not searched, but its edges still serve as the row above for the next one.
            if (!d.queue.empty())
                ConfirmDueCandidates(d, y);
            if (!d.queue.full())
                scanRow(d, row, d.rows[1 - current]);
        }
        havePrevious = true;
        current = 1 - current;
    }
    return 1;
}

}  // namespace barvex
