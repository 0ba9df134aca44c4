// The candidate search: every 24th row starts edge tracks, finished long
// tracks are probed at both ends for the perpendicular bar, and the L's that
// pass the angle, length and quiet-zone tests become finder candidates.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "dm_search.h"
#include "dm_state.h"
#include "dm_tracks.h"
#include "work_pool.h"

namespace barvex {
namespace {

// The smallest squares and the rectangles at 2 px a module have legs of 16
// to 24 px; a track that ends in a corner may come out a pixel short.
constexpr int kMinLeg = 15;
// Every leg of 24 rows is crossed by a scanned row; a shorter one is found
// whole when a row crosses it, since tracks run both ways from their row.
constexpr int kBandRows = 24;
constexpr int kSmallPictureRows = 100;
constexpr int kMaxTracks = 1000;
constexpr int kProbeOffset = 7;
constexpr int kProbeHalfRun = 14;
constexpr int kProbeEdges = 10;
// The corner angle of an L, as its cosine times 1000: within 75 to 105
// degrees for a finder seen nearly square on. A wide rectangle seen from the
// side has its corner near 70 degrees, and a page leaning far back from the
// camera shows a finder's corner at 60 to 120: such L's are kept apart and
// tried only after the others.
constexpr int kSquareCosine = 258;
constexpr int kWideCosine = 500;
constexpr int kMaxWide = 64;

int64_t Square(int64_t v)
{
    return v * v;
}
double Distance(Point a, Point b)
{
    return std::sqrt(double(Square(int64_t{a.x} - b.x) + Square(int64_t{a.y} - b.y)));
}
int RoundedDistance(Point a, Point b)
{
    return static_cast<int>(Distance(a, b) + 0.5);
}

constexpr int kMaxMissPercent = 7;

// misses * 100 / length <= kMaxMissPercent, without the division.
bool FewMisses(const EdgeTrack& t)
{
    return t.length > 0 && int64_t{t.misses} * 100 < int64_t{kMaxMissPercent + 1} * t.length;
}

// What a probe asks of its track: to become a leg, long enough and with few
// enough misses. Its track serves only that probe, so one that cannot get
// there is given up inside the extension.
TrackGoal LegGoal(int headLimit = INT_MAX, int tailLimit = INT_MIN)
{
    TrackGoal goal;
    goal.minLength = kMinLeg;
    goal.maxMissPercent = kMaxMissPercent;
    goal.headLimit = headLimit;
    goal.tailLimit = tailLimit;
    return goal;
}

// Whether a track that can still grow by at most `most` rows may end a leg.
// Misses never shrink, so the longest it can grow to gives it its best share.
bool MayBecomeLeg(const EdgeTrack& t, int most)
{
    return t.state == 1 && MayMeetGoal(LegGoal(), t.misses, t.length + most);
}

// An across position v (1/16 px) lies at v / 16 in pixel-centre units (the
// transition between pixels k and k + 1 is 16k + 8): the nearest pixel,
// halves away from zero.
int NearestPixel(int32_t across)
{
    const int64_t v = across;
    return static_cast<int>(v >= 0 ? (v + 8) >> 4 : -((8 - v) >> 4));
}

// A track's ends in pixels, on its fitted line.
Point HeadPixel(const EdgeTrack& t)
{
    const int across = NearestPixel(FittedAcross(t, t.headAlong));
    return t.vertical ? Point{across, t.headAlong} : Point{t.headAlong, across};
}
Point TailPixel(const EdgeTrack& t)
{
    const int across = NearestPixel(FittedAcross(t, t.tailAlong));
    return t.vertical ? Point{across, t.tailAlong} : Point{t.tailAlong, across};
}

// The point an eighth of the way from a to b.
Point Trimmed(Point a, Point b)
{
    return Point{a.x + (b.x - a.x) / 8, a.y + (b.y - a.y) / 8};
}

// A track's line is tested 2.5 px beside the edge, on the bar's side and on
// the quiet zone's (either must be solid): along the edge itself a slanted
// line steps across the blurred edge and shows transitions that are not
// there. An eighth is left out at each end, where on a turned symbol the
// track bends into the neighbouring side.
bool SolidTrack(const WorkingImage& image, const EdgeTrack& t, int threshold, bool orEqual)
{
    const int a0 = t.headAlong + t.length / 8, a1 = t.tailAlong - t.length / 8;
    const double c0 = FittedAcross(t, a0) / 16.0, c1 = FittedAcross(t, a1) / 16.0;
    // Points as (x, y): across and along exchange for a horizontal track.
    const auto at = [&](double along, double across) {
        return t.vertical ? std::pair<double, double>{across, along} : std::pair<double, double>{along, across};
    };
    const auto [x0, y0] = at(a0, c0);
    const auto [x1, y1] = at(a1, c1);
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    if (len == 0)
        return false;
    const int length = std::max(std::abs(a1 - a0), 1);
    for (int side = -1; side <= 1; side += 2) {
        const double sx = side * 2.5 * -dy / len, sy = side * 2.5 * dx / len;
        const int transitions = CountLineTransitions(
            image, static_cast<int>(std::lround(x0 + sx)), static_cast<int>(std::lround(y0 + sy)),
            static_cast<int>(std::lround(x1 + sx)), static_cast<int>(std::lround(y1 + sy)), threshold);
        if (PassesSolidLineTest(transitions, length, image.width, orEqual))
            return true;
    }
    return false;
}

// A dark finder's leg shorter than kBandRows belongs to a symbol of modules
// under 3 px, so on some row (dark modules beside the bar widen it on
// others) its bar is at most 3 px thick. An edge as short beside a thicker
// dark run on every row tried is one of larger modules inside a symbol, not
// worth probing. Modules that the smoothing greyed count as light: the
// threshold lies a third of the way up from the bar's grey.
bool ThinBarBeside(const WorkingImage& image, const EdgeTrack& t)
{
    const int toDark = t.polarity == 1 ? -1 : 1;
    for (int sixth = 1; sixth <= 5; ++sixth) {
        const int y = t.headAlong + (t.tailAlong - t.headAlong) * sixth / 6;
        const int x = NearestPixel(FittedAcross(t, y));
        const uint8_t* row = image.pixels + static_cast<int64_t>(y) * image.width;
        const auto grey = [&](int k) { return row[std::clamp(x + k * toDark, 0, image.width - 1)]; };
        const int dark = std::min(grey(1), grey(2));
        const int middle = dark + (std::max(t.headLevel, t.tailLevel) - dark) / 3;
        // Bit k + 1: pixel k from the edge is dark. The bar starts at the
        // first dark one of the three nearest (else at the third from the
        // edge) and is thin when the four pixels from there are not all dark.
        unsigned darkBits = 0;
        for (int k = -1; k <= 5; ++k)
            darkBits |= unsigned{grey(k) < middle} << (k + 1);
        const int first = __builtin_ctz(darkBits | 8u);
        if ((darkBits >> first & 15u) != 15u)
            return true;
    }
    return false;
}

// With a measured contrast a leg must leave room in the image, on its dark
// side, for three fifths of its length.
bool RoomForFoot(const WorkingImage& image, const EdgeTrack& t)
{
    const Point top = HeadPixel(t), bottom = TailPixel(t);
    const int room = 3 * t.length / 5;
    return t.polarity == 0 ? std::max(top.x, bottom.x) + room < image.width : std::min(top.x, bottom.x) - room >= 0;
}

struct Search {
    const WorkingImage& image;
    const DataMatrixOptions& options;
    FinderCandidate* list;
    int count = 0;
    EdgeTrack* tracks;
    int trackCount = 0;
    FinderCandidate wide[kMaxWide];
    int wideCount = 0;

    bool full() const { return count >= kDmMaxCandidates; }
    // The slot for a new candidate, null when its list is full.
    FinderCandidate* nextSlot(bool wideAngle)
    {
        if (wideAngle)
            return wideCount < kMaxWide ? &wide[wideCount++] : nullptr;
        return &list[count++];
    }
    void startTracks(const RowEdges& row, int y);
    void startTracks(const RunEdge* edges, int n, const bool* claimed, int polarity, int y);
    void collectFinished();
    // Tests an ended track as a leg and, when it is one, builds its candidates.
    bool testLeg(EdgeTrack& leg);
    void buildCandidates(EdgeTrack& leg);
    // T and B: the leg's ends in pixels, worked out once for its four probes.
    void probe(const EdgeTrack& leg, Point T, Point B, Point at, bool leftProbe, bool topProbe);
    int refine(FinderCandidate* candidates, int n) const;
};

// The first edge within 3 px of a track's tail, or n. Edges are in
// increasing position.
int EdgeNear(const RunEdge* edges, int n, int across)
{
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (edges[mid].position < across - 48)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < n && std::abs(edges[lo].position - across) <= 48 ? lo : n;
}

void Search::startTracks(const RowEdges& row, int y)
{
    // Each track that reached the row claims its edge: one pass for both kinds.
    bool claimed[2][kRowEdgesMax] = {};
    for (int t = 0; t < trackCount; ++t) {
        const EdgeTrack& tr = tracks[t];
        if (tr.state != 1 || tr.tailAlong != y)
            continue;
        const bool rising = tr.polarity == 1;
        const int n = rising ? row.risingCount : row.fallingCount;
        const int near = EdgeNear(rising ? row.rising : row.falling, n, tr.tailAcross);
        if (near < n)
            claimed[tr.polarity][near] = true;
    }
    startTracks(row.rising, row.risingCount, claimed[1], 1, y);
    startTracks(row.falling, row.fallingCount, claimed[0], 0, y);
}

void Search::startTracks(const RunEdge* edges, int n, const bool* claimed, int polarity, int y)
{
    // The edges that start tracks are listed first. Edges up to two pixels
    // from the picture's sides start tracks too: pictures cropped close
    // around the symbol have its leg there.
    int starting[kRowEdgesMax];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int x = edges[i].position >> 4;
        if (!claimed[i] && x > 1 && x < image.width - 2)
            starting[count++] = i;
    }
    for (int k = 0; k < count && trackCount < kMaxTracks; ++k) {
        const RunEdge& edge = edges[starting[k]];
        // Made in its slot: a copy would read back at once the fields NewTrack
        // has just written one by one, and wait for every write to land.
        EdgeTrack& tr =
            *new (&tracks[trackCount++]) EdgeTrack(NewTrack(true, polarity, y, edge.position, edge.level, edge.run, 0));
        ExtendTrackBackward(image, tr, 0, options.measuredContrast != 0);
    }
}

void Search::collectFinished()
{
    // The tracks that ended long and whole enough are tested, the ones still
    // under way kept.
    int toTest[kMaxTracks], underWay[kMaxTracks];
    int testCount = 0, keptCount = 0;
    for (int t = 0; t < trackCount; ++t) {
        const EdgeTrack& tr = tracks[t];
        const int inUse = tr.state == 1, ended = tr.finished != 0;
        if (inUse && ended && tr.length >= kMinLeg && FewMisses(tr))
            toTest[testCount++] = t;
        else if (inUse && !ended)
            underWay[keptCount++] = t;
    }
    for (int k = 0, legs = 0; k < testCount && legs < kDmMaxCandidates && !full(); ++k)
        legs += testLeg(tracks[toTest[k]]);
    // The tracks under way move down, in order, over the slots of those that ended.
    for (int k = 0; k < keptCount; ++k)
        if (underWay[k] != k)
            tracks[k] = tracks[underWay[k]];
    trackCount = keptCount;
}

bool Search::testLeg(EdgeTrack& tr)
{
    // The cheap tests first: the solid-line test walks the whole leg twice.
    if (tr.length < kBandRows && !options.findLightOnDark && !ThinBarBeside(image, tr))
        return false;
    if (options.measuredContrast && !RoomForFoot(image, tr))
        return false;
    const int level = std::max(tr.headLevel, tr.tailLevel);
    if (!SolidTrack(image, tr, LevelThreshold(level), false))
        return false;
    buildCandidates(tr);
    return true;
}

void Search::buildCandidates(EdgeTrack& leg)
{
    const Point T = HeadPixel(leg), B = TailPixel(leg);
    const int dx = B.x - T.x, dy = B.y - T.y;
    const int f = std::max(std::abs(dx), std::abs(dy));
    if (f == 0)
        return;
    const int sx = kProbeOffset * dx / f, sy = kProbeOffset * dy / f;
    leg.spanLength = RoundedDistance(T, B);
    const struct {
        Point at;
        bool left, top;
    } probes[4] = {{{T.x - sy, T.y + sx}, true, true},
                   {{T.x + sy, T.y - sx}, false, true},
                   {{B.x - sy, B.y + sx}, true, false},
                   {{B.x + sy, B.y - sx}, false, false}};
    for (const auto& p : probes) {
        if (full())
            return;
        if (p.at.x < 0 || p.at.y < 0 || p.at.x >= image.width || p.at.y >= image.height)
            continue;
        probe(leg, T, B, p.at, p.left, p.top);
    }
}

void Search::probe(const EdgeTrack& leg, Point T, Point B, Point at, bool leftProbe, bool topProbe)
{
    // Which edge kind a probe looks for and whether it finds a dark finder.
    const bool pol1 = leg.polarity == 1;
    bool rising, dark;
    if (topProbe && leftProbe) {
        rising = !pol1;
        dark = pol1;
    } else if (topProbe) {
        rising = pol1;
        dark = !pol1;
    } else if (leftProbe) {
        rising = pol1;
        dark = pol1;
    } else {
        rising = !pol1;
        dark = !pol1;
    }
    if (dark ? !options.findDarkOnLight : !options.findLightOnDark)
        return;
    const int y0 = std::max(0, at.y - kProbeHalfRun), y1 = std::min(at.y + kProbeHalfRun, image.height - 1);
    if (y1 <= y0)
        return;
    const uint8_t* column = image.pixels + static_cast<int64_t>(y0) * image.width + at.x;
    RunEdge edges[kProbeEdges];
    const int n = rising ? WindowEdgesRising(column, y1 - y0 + 1, image.width, 255, 512, edges, kProbeEdges)
                         : WindowEdgesFalling(column, y1 - y0 + 1, image.width, 255, 512, edges, kProbeEdges);
    const int fixed = options.measuredContrast ? MeasureColumnContrast(image, at.x, y0, y1) : 0;
    int bestDistance[2] = {-1, -1};  // square-on L's, wide-angle L's
    int bestGap[2] = {-1, -1};       // their corners' distances from the leg's end
    int longestFoot[2] = {-1, -1};   // and their longest other legs
    for (int i = 0; i < n && !full(); ++i) {
        EdgeTrack h =
            NewTrack(false, rising ? 1 : 0, at.x, 16 * y0 + edges[i].position, edges[i].level, edges[i].run, fixed);
        const bool measured = options.measuredContrast != 0;
        if (leftProbe) {
            const int limit = std::min(at.x + kProbeOffset, image.width - 1);
            const TrackGoal back = LegGoal(INT_MAX, limit), forward = LegGoal();
            ExtendTrackBackward(image, h, 0, measured, &back);
            // Going forward, a young track first steps back again, up to the first column.
            const int most = std::max(0, limit - h.tailAlong) + (h.length < 5 ? h.headAlong : 0);
            if (!MayBecomeLeg(h, most))
                continue;
            ExtendTrackForward(image, h, limit, measured, &forward);
        } else {
            const int limit = std::max(at.x - kProbeOffset, 0);
            const TrackGoal forward = LegGoal(limit, INT_MIN), back = LegGoal();
            ExtendTrackForward(image, h, image.width - 1, measured, &forward);
            if (!MayBecomeLeg(h, std::max(0, h.headAlong - limit)))
                continue;
            ExtendTrackBackward(image, h, limit, measured, &back);
        }
        if (!MayBecomeLeg(h, 0))
            continue;
        const Point hl = HeadPixel(h), hr = TailPixel(h);
        Point corner;
        if (!IntersectTrackLines(T, B, hl, hr, image.width, image.height, &corner))
            continue;
        const Point vFar = topProbe ? B : T;
        const Point hFar = leftProbe ? hl : hr;
        const double a = Distance(corner, vFar), b = Distance(corner, hFar);
        const int64_t ia = static_cast<int64_t>(a), ib = static_cast<int64_t>(b);
        if (ia == 0 || ib == 0)
            continue;
        const int64_t a2 = Square(int64_t{corner.x} - vFar.x) + Square(int64_t{corner.y} - vFar.y);
        const int64_t b2 = Square(int64_t{corner.x} - hFar.x) + Square(int64_t{corner.y} - hFar.y);
        const int64_t c2 = Square(int64_t{vFar.x} - hFar.x) + Square(int64_t{vFar.y} - hFar.y);
        const int64_t cosine = (a2 + b2 - c2) * 1000 / (2 * ia * ib);
        const bool wide = cosine < -kSquareCosine || cosine > kSquareCosine;
        if (cosine < -kWideCosine || cosine > kWideCosine)
            continue;
        const int hLen = static_cast<int>(b + 0.5);
        if (hLen < kMinLeg)
            continue;
        // The upright order: P0 top-left, P1 the corner (bottom-left), P2 bottom-right.
        Point p0, p2;
        if (topProbe && leftProbe) {
            p0 = B;
            p2 = hl;
        } else if (topProbe) {
            p0 = hr;
            p2 = B;
        } else if (leftProbe) {
            p0 = hl;
            p2 = T;
        } else {
            p0 = T;
            p2 = hr;
        }
        const int v = leg.spanLength;
        const double first = Distance(p0, corner), second = Distance(corner, p2);
        const bool similar = std::abs(hLen - v) * 100 / std::max(1, std::max(hLen, v)) < 31;
        const int ratio = second > 0 ? static_cast<int>(first * 100 / second) : 0;
        if (!similar && !(ratio > 19 && ratio <= 70))
            continue;
        const int level = std::max(h.headLevel, h.tailLevel);
        if (!SolidTrack(image, h, LevelThreshold(level), true))
            continue;
        const int distance = RoundedDistance(hr, T);
        int& best = bestDistance[wide ? 1 : 0];
        // An edge inside the symbol may make a nearer L than the finder's
        // foot does; its corner lies up the leg, not at the leg's end, and
        // it stops short of the foot's length. Such an L does not hide the
        // finder's own.
        const int gap = RoundedDistance(corner, topProbe ? T : B);
        int& nearestGap = bestGap[wide ? 1 : 0];
        int& longest = longestFoot[wide ? 1 : 0];
        if (best >= 0 && distance >= best && (gap >= nearestGap || hLen <= longest))
            continue;
        FinderCandidate* slot = nextSlot(wide);
        if (slot == nullptr)
            continue;
        best = std::min(best < 0 ? distance : best, distance);
        nearestGap = nearestGap < 0 ? gap : std::min(nearestGap, gap);
        longest = std::max(longest, hLen);
        FinderCandidate& c = *slot;
        c = FinderCandidate{};
        c.ok = 1;
        c.polarity = dark ? 1 : 0;
        c.p0 = p0;
        c.p1 = corner;
        c.p2 = p2;
        c.threshold = LevelThreshold(level);
    }
}

int LargerDifference(Point a, Point b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The leg a-b shifted about 2 px along `away` must be quiet (no finder beside it).
// The leg a-b shifted about 2 px along `away` (or 3 px, when the blur of the
// edge still reaches 2 px) must be quiet: no finder beside it. The test
// leaves out an eighth at each end, where on a turned symbol a leg's ends
// bend into the neighbouring side.
bool QuietBeside(const WorkingImage& image, Point a, Point b, Point away, int m)
{
    if (m == 0)
        return false;
    const Point ta = Trimmed(a, b), tb = Trimmed(b, a);
    for (int distance = 2; distance <= 3; ++distance) {
        const Point shift{distance * away.x / m, distance * away.y / m};
        const Point sa{ta.x + shift.x, ta.y + shift.y}, sb{tb.x + shift.x, tb.y + shift.y};
        const int transitions = CountLineTransitions(image, sa.x, sa.y, sb.x, sb.y, 0);
        if (PassesSolidLineTest(transitions, LargerDifference(sa, sb), image.width, false))
            return true;
    }
    return false;
}

// Drops the candidates with a finder beside a leg and evens out legs of
// nearly equal length; returns how many are kept.
int Search::refine(FinderCandidate* candidates, int n) const
{
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        FinderCandidate c = candidates[i];
        const int m01 = LargerDifference(c.p0, c.p1), m12 = LargerDifference(c.p1, c.p2);
        if (!options.measuredContrast) {
            const Point away1{c.p1.x - c.p2.x, c.p1.y - c.p2.y}, away2{c.p1.x - c.p0.x, c.p1.y - c.p0.y};
            if (!QuietBeside(image, c.p0, c.p1, away1, m12) || !QuietBeside(image, c.p2, c.p1, away2, m01))
                continue;
        }
        if (m01 < 100 && m12 < 100 && m01 > 0 && m12 > 0) {
            const int diff = std::abs(m01 - m12);
            const int percent = diff * 100 / std::max(m01, m12);
            if (percent >= 11 && percent <= 24) {
                const int d = diff / 2;
                if (m01 > m12) {
                    c.p0.x += d * (c.p1.x - c.p0.x) / m01;
                    c.p0.y += d * (c.p1.y - c.p0.y) / m01;
                } else {
                    c.p2.x += d * (c.p1.x - c.p2.x) / m01;
                    c.p2.y += d * (c.p1.y - c.p2.y) / m01;
                }
            }
        }
        candidates[kept++] = c;
    }
    return kept;
}

// A picture under about 100 rows holds at most three rows of the usual
// spacing, and a small symbol centred in it (legs of 16 to 24 px at 2 px a
// module) can lie wholly between two of them: such a picture is scanned on
// twice as many rows, which costs little at its size.
int RowSpacing(int height)
{
    return height < kSmallPictureRows ? kBandRows / 2 : kBandRows;
}

}  // namespace

int FindDataMatrixCandidates(FinderCandidate* list, int findDarkOnLight, int findLightOnDark, int* wideCount,
                             int rowSpacing)
{
    const WorkingImage& image = CurrentImage();
    *wideCount = 0;
    const int band = rowSpacing > 0 ? rowSpacing : RowSpacing(image.height);
    if (list == nullptr || image.pixels == nullptr || image.height <= band || image.width < 16)
        return 0;
    DataMatrixOptions options = DmState().options;
    options.findDarkOnLight = findDarkOnLight;
    options.findLightOnDark = options.measuredContrast ? 0 : findLightOnDark;
    void* block = WorkPoolAlloc(static_cast<int>(sizeof(EdgeTrack) * kMaxTracks + 8));
    if (block == nullptr)
        return 0;
    Search s{image, options, list, 0, AlignedIn<EdgeTrack>(block), 0, {}, 0};
    RowEdges row;
    for (int y = band; y < image.height && !s.full(); y += band) {
        ScanRowEdges(image, y, row);
        s.startTracks(row, y);
        const int limit = std::min(y + band, image.height - 1);
        for (int t = 0; t < s.trackCount; ++t)
            if (s.tracks[t].state == 1 && !s.tracks[t].finished)
                ExtendTrackForward(image, s.tracks[t], limit, options.measuredContrast != 0);
        s.collectFinished();
    }
    for (int t = 0; t < s.trackCount; ++t)
        s.tracks[t].finished = 1;
    s.collectFinished();
    const int n = s.refine(list, s.count);
    const int wide = std::min(s.refine(s.wide, s.wideCount), kDmMaxCandidates - n);
    std::copy_n(s.wide, wide, list + n);
    *wideCount = wide;
    WorkPoolFree(&block, 1);
    return n + wide;
}

}  // namespace barvex
