// Localisation of a symbol from its finder: the size class from the grey
// transitions on the diagonals, the region at the L's corner with its refined
// edges and module counts, and the lattice of the other regions' corners.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dm_locate.h"
#include "dm_state.h"
#include "primitives.h"

namespace barvex {
namespace {

constexpr int kMinEdgeScore = 100;
constexpr int kMinEdgeScores = 300;
constexpr int kMinLatticeScore = 61;
constexpr int kCornerRounds = 4;
// A far corner that moves by no more than this (pixels) needs no further round.
constexpr int kSettled = 2;

Point Add(Point a, Point b)
{
    return Point{a.x + b.x, a.y + b.y};
}
Point Sub(Point a, Point b)
{
    return Point{a.x - b.x, a.y - b.y};
}
Point Extrapolate(Point from, Point previous)
{
    return Add(from, Sub(from, previous));
}
Point Centre(Point a, Point b)
{
    return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

int HalfThreshold(const uint8_t* s, int from, int to)
{
    if (to <= from)
        return 5;
    int lo = 255, hi = 0;
    for (int i = from; i < to; ++i) {
        lo = std::min<int>(lo, s[i]);
        hi = std::max<int>(hi, s[i]);
    }
    const int range = (hi <= 150 ? hi : 255 - lo) - lo;
    return range < 34 ? 5 : (range - 10) / 4;
}

int DiagonalTransitions(Point a, Point b)
{
    DataMatrixState& st = DmState();
    const int n = SampleLineAscending(CurrentImage(), a, b, st.profile);
    const int t = std::max(
        {std::min(HalfThreshold(st.profile, 3, n / 2), HalfThreshold(st.profile, n / 2, n - 3)), st.edgeFloor});
    return CountProfileTransitions(st.profile, n, t);
}

int DivisorOf(int sizeClass)
{
    switch (sizeClass) {
        case 1:
            return 7;
        case 2:
            return 8;
        case 4:
            return 16;
        case 6:
            return 24;
        default:
            return 6;
    }
}

int SideLength(Point a, Point b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The point 1/shares of the way from `from` to `end`.
Point EvenShare(Point from, Point end, int shares)
{
    return Point{from.x + (end.x - from.x) / std::max(1, shares), from.y + (end.y - from.y) / std::max(1, shares)};
}

// |a - b| / |b - c|: how the step from c to b changes into the step to a.
double Ratio(Point a, Point b, Point c)
{
    const double next = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
    const double previous = std::hypot(double(b.x) - c.x, double(b.y) - c.y);
    return previous > 0 ? next / previous : 1.0;
}

// from continued by the step previous -> from, scaled.
Point ScaledStep(Point from, Point previous, double scale)
{
    return Point{static_cast<int32_t>(std::lround(from.x + (from.x - previous.x) * scale)),
                 static_cast<int32_t>(std::lround(from.y + (from.y - previous.y) * scale))};
}

// The interior side of the region (k, m): its centre.
Point RegionCentre(const DataMatrixGeometry& g, int k, int m)
{
    const Point a = g.lattice[k][m], b = g.lattice[k + 1][m + 1];
    return Centre(a, b);
}

double Distance(Point a, Point b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// How many regions of the corner region's size a leg holds when n regions
// stand along it: under perspective each further region shrinks, and the
// corner region's far side against its near side (q) tells by how much
// (the inverse scale grows evenly region by region, so the shares telescope).
double ExpectedLegShare(int n, double q)
{
    if (q <= 0)
        return n;
    const double step = 1 / q - 1;
    const double denominator = 1 + n * step;
    return denominator > 0 ? n * (1 + step) / denominator : n;
}

// The corner region's sides are measured to a pixel or two, so the
// perspective share only widens the range around n (by 15 % either way).
bool LegHolds(double regions, int n, double share)
{
    const double lo = std::min<double>(n, share), hi = std::max<double>(n, share);
    return regions > 0.85 * lo && regions < 1.15 * hi;
}

// A multi-region class whose corner region, as measured, does not divide the
// legs into its number of regions is the wrong class (a 4 x 4 symbol's
// regions can have the size of a 6 x 6 symbol's).
bool RegionsFitLegs(const FinderAttempt& at, const DataMatrixGeometry& g)
{
    if (g.sizeClass < 2)
        return true;
    const int D = g.regionsDown, A = g.regionsAcross;
    const Point tl = g.lattice[D - 1][0], tr = g.lattice[D - 1][1], bl = g.lattice[D][0], br = g.lattice[D][1];
    const double down = Distance(bl, tl), across = Distance(bl, br);
    const double farDown = Distance(br, tr), farAcross = Distance(tl, tr);
    if (down <= 0 || across <= 0 || farDown <= 0 || farAcross <= 0)
        return false;
    // Up the first leg the regions narrow as the top side against the bottom
    // side; along the second as the right side against the left side.
    const double shareDown = ExpectedLegShare(D, farAcross / across);
    const double shareAcross = ExpectedLegShare(A, farDown / down);
    return LegHolds(at.leg01 / down, D, shareDown) && LegHolds(at.leg12 / across, A, shareAcross);
}

}  // namespace

void InitialLayout(DataMatrixGeometry& g)
{
    switch (g.sizeClass) {
        case -1:
            g.regionsDown = 1, g.regionsAcross = 2, g.regionRows = 10, g.regionCols = 16;
            break;
        case 0:
            g.regionsDown = 1, g.regionsAcross = 1, g.regionRows = 8, g.regionCols = 20;
            break;
        case 1:
            g.regionsDown = 1, g.regionsAcross = 1, g.regionRows = 16, g.regionCols = 16;
            break;
        case 2:
            g.regionsDown = 2, g.regionsAcross = 2, g.regionRows = 19, g.regionCols = 19;
            break;
        case 4:
            g.regionsDown = 4, g.regionsAcross = 4, g.regionRows = 19, g.regionCols = 19;
            break;
        default:
            g.regionsDown = 6, g.regionsAcross = 6, g.regionRows = 20, g.regionCols = 20;
            break;
    }
}

int EstimateSizeClass(Point p0, Point p1, Point p2)
{
    const Point p3 = Sub(Add(p0, p2), p1);
    const int n = DiagonalTransitions(p0, p2) + DiagonalTransitions(p1, p3);
    int cls = n < 5 ? -1 : n < 35 ? 1 : n < 60 ? 2 : n < 120 ? 4 : 6;
    const int leg01 = static_cast<int>(std::hypot(double(p0.x) - p1.x, double(p0.y) - p1.y));
    const int leg12 = static_cast<int>(std::hypot(double(p2.x) - p1.x, double(p2.y) - p1.y));
    const int shortest = std::min(leg01, leg12);
    if (shortest < 40 && cls > 2)
        cls = 1;
    else if (shortest < 100 && cls > 2)
        cls = 2;
    else if (shortest < 140)
        cls = std::min(cls, 4);
    return cls;
}

int LocateCornerRegion(const FinderAttempt& at, DataMatrixGeometry& g)
{
    InitialLayout(g);
    const int D = g.regionsDown, A = g.regionsAcross;
    const Point P1 = at.corner;
    g.lattice[D][0] = P1;
    g.lattice[D - 1][0] = D == 1 ? at.legEnd0 : MoveAlong(P1, at.legEnd0, at.leg01 / D + 1);
    g.lattice[D][1] = A == 1 ? at.legEnd2 : MoveAlong(P1, at.legEnd2, at.leg12 / A + 1);
    g.lattice[D - 1][1] = Sub(Add(g.lattice[D - 1][0], g.lattice[D][1]), P1);
    const int divisor = DivisorOf(g.sizeClass);
    const int range01 = std::max(at.leg01 / divisor, at.refineFloor);
    const int range12 = std::max(at.leg12 / divisor, at.refineFloor);

    // The far corner is guessed as a parallelogram's; under perspective it
    // lies further off than one refinement reaches, so the two edges are
    // refined again from the new corner while that scores better.
    Point tl{}, br{};
    DmLine top{}, right{};
    int best = -1;
    for (int round = 0; round < kCornerRounds; ++round) {
        Point a = g.lattice[D - 1][0], b = g.lattice[D][1];
        Point tr = g.lattice[D - 1][1], tr2 = g.lattice[D - 1][1];
        // The symbol's far corner may be off by a good part of an edge under
        // perspective; a region boundary inside the symbol turns half as far.
        const bool guessed = round == 0;
        const int topScore = RefineLegEdge(&a, &tr, P1, range01, SideLength(a, tr) / (D == 1 ? 3 : 6), guessed);
        // A weak top edge ends the rounds whatever the right edge scores.
        if (topScore < kMinEdgeScore)
            break;
        const int rightScore = RefineLegEdge(&b, &tr2, P1, range12, SideLength(b, tr2) / (A == 1 ? 3 : 6), guessed);
        const bool usable = rightScore >= kMinEdgeScore && topScore + rightScore >= kMinEdgeScores;
        if (!usable || topScore + rightScore <= best)
            break;
        best = topScore + rightScore;
        tl = a;
        br = b;
        top = LineThrough(a, tr);
        right = LineThrough(b, tr2);
        Point corner = g.lattice[D - 1][1];
        IntersectDmLines(top, right, &corner);
        const bool settled = std::abs(corner.x - g.lattice[D - 1][1].x) <= kSettled &&
                             std::abs(corner.y - g.lattice[D - 1][1].y) <= kSettled;
        g.lattice[D - 1][0] = tl;
        g.lattice[D][1] = br;
        g.lattice[D - 1][1] = corner;
        if (settled)
            break;
    }
    if (best < 0)
        return kDmRejected;
    const Point inside = Centre(tl, br);
    DmLine first, second;
    if (!RefineLineByVotes(tl, P1, std::max(1, 2 * g.regionCols / 3), inside, at.polarity, &first) ||
        !RefineLineByVotes(P1, br, std::max(1, 2 * g.regionRows / 3), inside, at.polarity, &second))
        return kDmRejected;
    g.lattice[D - 1][0] = tl;
    g.lattice[D][1] = br;
    IntersectDmLines(first, top, &g.lattice[D - 1][0]);
    IntersectDmLines(second, right, &g.lattice[D][1]);
    IntersectDmLines(first, second, &g.lattice[D][0]);
    return DetectRegionSize(g);
}

namespace {

// Refines the edge a-b of a region (inner: a point of the region) and gives its line.
bool RefinedEdge(Point a, Point b, Point inner, int range, DmLine* line)
{
    const int score = RefineLegEdge(&a, &b, inner, range);
    if (score < kMinLatticeScore)
        return false;
    *line = LineThrough(a, b);
    return true;
}

}  // namespace

int ExtendRegionLattice(const FinderAttempt& at, DataMatrixGeometry& g)
{
    const int D = g.regionsDown, A = g.regionsAcross;
    if (g.regionRows <= 0 || g.regionCols <= 0)
        return kDmRejected;
    const int rUp = (3 * at.leg01 / g.regionRows) / D;
    const int rAcross = (2 * at.leg12 / A) / g.regionCols;
    const int rInner = (2 * at.leg01 / g.regionRows) / D;
    const int legDivisor01 = std::max(1, 2 * g.regionCols / 3), legDivisor12 = std::max(1, 2 * g.regionRows / 3);
    Point(&L)[kDmMaxLattice][kDmMaxLattice] = g.lattice;

    // Up the first leg, region row by region row. The next boundary is first
    // placed at an even share of the leg still ahead (so the leg's far end
    // is met under perspective too), the inner corner by the same ratio.
    for (int k = D - 2; k >= 0; --k) {
        L[k][0] = EvenShare(L[k + 1][0], at.legEnd0, k + 1);
        L[k][1] = ScaledStep(L[k + 1][1], L[k + 2][1], Ratio(L[k][0], L[k + 1][0], L[k + 2][0]));
        const Point inner = Centre(Centre(L[k][0], L[k + 1][1]), L[k + 1][0]);
        DmLine top, left, right;
        if (!RefinedEdge(L[k][0], L[k][1], L[k + 1][0], rUp, &top))
            return kDmRejected;
        if (!RefineLineByVotes(L[k][0], L[k + 1][0], legDivisor01, inner, at.polarity, &left))
            return kDmRejected;
        IntersectDmLines(top, left, &L[k][0]);
        Point guess = L[k][1];
        IntersectDmLines(top, LineThrough(L[k + 1][1], Extrapolate(L[k + 1][1], L[k + 2][1])), &guess);
        if (!RefinedEdge(L[k + 1][1], guess, L[k + 1][0], rAcross, &right))
            return kDmRejected;
        L[k][1] = guess;
        IntersectDmLines(top, right, &L[k][1]);
    }
    // Along the second leg, column by column.
    for (int m = 2; m <= A; ++m) {
        L[D][m] = EvenShare(L[D][m - 1], at.legEnd2, A - m + 1);
        L[D - 1][m] = ScaledStep(L[D - 1][m - 1], L[D - 1][m - 2], Ratio(L[D][m], L[D][m - 1], L[D][m - 2]));
        const Point inner = RegionCentre(g, D - 1, m - 1);
        DmLine right, bottom, top;
        if (!RefinedEdge(L[D][m], L[D - 1][m], L[D][m - 1], rAcross, &right))
            return kDmRejected;
        if (!RefineLineByVotes(L[D][m - 1], L[D][m], legDivisor12, inner, at.polarity, &bottom))
            return kDmRejected;
        IntersectDmLines(bottom, right, &L[D][m]);
        Point guess = L[D - 1][m];
        IntersectDmLines(right, LineThrough(L[D - 1][m - 1], Extrapolate(L[D - 1][m - 1], L[D - 1][m - 2])), &guess);
        if (!RefinedEdge(L[D - 1][m - 1], guess, L[D][m - 1], D == 1 ? rUp : rInner, &top))
            return kDmRejected;
        L[D - 1][m] = guess;
        IntersectDmLines(top, right, &L[D - 1][m]);
    }
    // The inner rows. Each corner is first guessed where its row boundary
    // (through the corners found left of it) meets its column boundary
    // (through those found below it): straight lines stay straight under
    // perspective, where a parallelogram's fourth corner drifts off.
    for (int m = 2; m <= A; ++m)
        for (int k = D - 2; k >= 0; --k) {
            Point guess = Sub(Add(L[k][m - 1], L[k + 1][m]), L[k + 1][m - 1]);
            IntersectDmLines(LineThrough(L[k][0], L[k][m - 1]), LineThrough(L[D][m], L[k + 1][m]), &guess);
            DmLine right, top;
            if (!RefinedEdge(L[k + 1][m], guess, L[k + 1][m - 1], rAcross, &right) ||
                !RefinedEdge(L[k][m - 1], guess, L[k + 1][m - 1], rInner, &top))
                return kDmRejected;
            IntersectDmLines(top, right, &guess);
            L[k][m] = guess;
        }
    return kDmOk;
}

int LocateDataMatrix(const FinderAttempt& at, DataMatrixGeometry& g, int firstClass)
{
    DataMatrixState& st = DmState();
    const DataMatrixOptions& o = st.options;
    st.edgeFloor = 40;
    if (LooksLikeTimingCorner(at))
        return kDmRejected;
    int cls;
    if (firstClass != kAnyClass) {
        cls = firstClass;
    } else if (5 * at.leg01 < 3 * at.leg12) {
        if (o.strictLegs)
            return kDmRejected;
        cls = -1;
    } else {
        cls = EstimateSizeClass(at.legEnd0, at.corner, at.legEnd2);
        if (cls < 0)
            return kDmRejected;
        if (o.strictLegs) {
            if (cls > 4)
                return kDmRejected;
            if (cls == 4)
                cls = 2;
        }
    }
    int code = kDmRejected;
    bool lastLarge = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        g.sizeClass = cls;
        if (o.strictLegs && cls < 1)
            return kDmRejected;
        const bool shortLegs = cls <= 1 ? at.leg01 <= 150 && at.leg12 <= 150 : at.leg01 <= 250 && at.leg12 <= 250;
        if (cls >= 4 || (cls <= 2 && shortLegs)) {
            lastLarge = false;
            code = LocateCornerRegion(at, g);
            if (code == -3)
                return kDmRejected;
            // A corner region that does not fit the legs, or whose lattice
            // cannot be extended, belongs to a smaller class.
            if (code == 0 && !RegionsFitLegs(at, g))
                code = kDmRejected;
            if (code == 0 && g.sizeClass != 1 && g.regionCols != 0)
                code = ExtendRegionLattice(at, g);
            if (code == 0)
                return kDmOk;
        } else {
            lastLarge = true;
            // A two-region reading that did not decode asks for a one-region one.
            code = LocateLargeSymbol(at, g, firstClass == kAnyClass);
            if (code == 0)
                return kDmOk;
            if ((code == -5 || code == kDmLargeFailed) && (cls == 0 || cls == 1))
                return kDmRejected;
        }
        if (cls == 0 || cls == 1)
            return kDmRejected;
        cls = cls == -1 ? 0 : cls == 2 ? 1 : cls == 4 ? 2 : 4;
    }
    return lastLarge ? -1 : code;
}

}  // namespace barvex
