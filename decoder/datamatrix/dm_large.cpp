// Localisation of symbols whose legs are long in the image: the region
// boundaries are found by sweeping lines parallel to one leg along the other
// and taking the line where the edge energy drops most.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dm_locate.h"
#include "dm_state.h"
#include "geometry.h"

namespace barvex {
namespace {

constexpr int kMinSweepScore = 150;
constexpr int kMaxSweepPath = kDmMaxSweepPath;
// The furthest turn (degrees) of a boundary line from its leg: the short
// sides of a wide rectangle seen from the side turn by over 20.
constexpr double kMaxTurn = 30;
// The far side of a rectangle located as a one-region rectangle may turn
// further: the short sides of a rectangle four times as wide as high turn by
// up to 37 from each other.
constexpr double kMaxOutlineTurn = 40;
// Neighbouring boundary lines, as measured, differ by up to this many degrees
// without perspective.
constexpr double kNoiseTurn = 3;
// Turns of 1.5 degrees swept past the best one before the sweep stops
// turning: a boundary's edge energy rises steadily toward its own direction.
constexpr int kTurnPatience = 8;
// A drop (256ths of the lower energy) of this much or less is noise: the
// energy keeps four fifths of itself or more.
constexpr int kNoiseDrop = 64;

struct Vec2 {
    double x, y;
};

Point Lerp(Point a, Point b, double t)
{
    return Point{static_cast<int32_t>(std::floor(a.x + (b.x - a.x) * t + 0.5)),
                 static_cast<int32_t>(std::floor(a.y + (b.y - a.y) * t + 0.5))};
}

Vec2 Turn(Vec2 d, double degrees)
{
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    return Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
}

struct Sweep {
    Point point;
    Vec2 direction;
    int score;
};

// The largest relative drop of the scores from a local maximum down its
// falling stretch, and the middle of that stretch.
int BestDrop(const int* scores, int n, int* middle)
{
    int best = -1;
    for (int i = 0; i + 1 < n; ++i) {
        if (scores[i + 1] >= scores[i] || (i > 0 && scores[i - 1] > scores[i]))
            continue;
        int j = i;
        while (j + 1 < n && scores[j + 1] < scores[j])
            ++j;
        const int64_t hi = scores[i], lo = scores[j];
        const int64_t drop = lo == 0 ? (hi - lo) * 10 : (hi - lo) * 256 / lo;
        if (drop > best) {
            best = static_cast<int>(std::min<int64_t>(drop, 1 << 30));
            *middle = (i + j) / 2;
        }
    }
    return best;
}

// Sweeps lines of the moving direction along the path from a to b, each cut
// at the guide; 0 and the best line, or -100.
int SweepBoundaryLine(Point a, Point b, const DmLine& guide, Vec2 moving, int weight, Sweep* best,
                      double maxTurn = kMaxTurn)
{
    const WorkingImage& image = CurrentImage();
    const int span = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (span < 2 || 2 * span >= image.width - 1 || span + 1 > kMaxSweepPath)
        return kDmRejected;
    int32_t* scores = DmState().locate.sweepScores;
    Point* path = DmState().locate.sweepPath;
    const int n = span + 1;
    for (int i = 0; i < n; ++i)
        path[i] = Lerp(a, b, double(i) / span);
    const int floor = DmState().edgeFloor;
    const double guideLength = std::hypot(guide.dx, guide.dy);
    // The best drop of the lines turned by `turn` degrees; the best line is kept.
    auto sweep = [&](double turn) {
        const Vec2 d = Turn(moving, turn);
        const double length = std::hypot(d.x, d.y);
        for (int i = 0; i < n; ++i) {
            Point cut;
            const DmLine line{double(path[i].x), double(path[i].y), d.x, d.y};
            if (!IntersectDmLinesOfLengths(line, length, guide, guideLength, &cut)) {
                scores[i] = 0;
                continue;
            }
            Point p = path[i];
            ClipSegmentToImage(&p, &cut, image.width, image.height);
            const int length = std::max(std::abs(cut.x - p.x), std::abs(cut.y - p.y));
            scores[i] =
                length >= 11 ? static_cast<int>(int64_t{LineEdgeEnergy(p, cut, floor)} * weight / (length - 1)) : 1000;
        }
        int middle = 0;
        const int drop = BestDrop(scores, n, &middle);
        if (drop > best->score) {
            best->score = drop;
            best->point = path[middle];
            best->direction = d;
        }
    };
    best->score = -1;
    double bestTurn = 0;
    for (double turn : {0.0, 1.5, -1.5, 3.0, -3.0}) {
        const int before = best->score;
        sweep(turn);
        if (best->score > before)
            bestTurn = turn;
    }
    // Seen from the side, a symbol's far side and the boundaries near it
    // turn further from the leg than these five directions reach: when the
    // outermost wins, the sweep goes on turning that way. A further turn
    // must beat the five clearly, or noise on a plain edge would tilt it.
    // It turns on only while one of the last kTurnPatience turns swept was
    // the best (a sweep costs the leg's length squared), and beyond
    // kMaxTurn (up to maxTurn) one of the last three. Five whose best drop
    // is noise (kNoiseDrop or less) saw no boundary to follow.
    if (std::fabs(bestTurn) >= 3 && best->score > kNoiseDrop) {
        const Sweep five = *best;
        const double step = bestTurn > 0 ? 1.5 : -1.5;
        int bestStep = 0;
        for (int k = 1;; ++k) {
            const double turn = bestTurn + k * step;
            if (std::fabs(turn) > maxTurn || (std::fabs(turn) > kMaxTurn && bestStep < k - 3) ||
                bestStep < k - kTurnPatience)
                break;
            const int before = best->score;
            sweep(turn);
            if (best->score > before)
                bestStep = k;
        }
        if (int64_t{best->score} * 4 < int64_t{five.score} * 5)
            *best = five;
    }
    return best->score >= 0 ? 0 : kDmRejected;
}

Vec2 Direction(Point from, Point to)
{
    return Vec2{double(to.x) - from.x, double(to.y) - from.y};
}

DmLine LineAlong(Point p, Vec2 d)
{
    return DmLine{double(p.x), double(p.y), d.x, d.y};
}

// The path fractions of a size class along a leg (from P1).
void PathFractions(int sizeClass, double* from, double* to)
{
    switch (sizeClass) {
        case 2:
            *from = 0.43, *to = 0.57;
            break;
        case 4:
            *from = 0.2, *to = 0.3;
            break;
        case 6:
            *from = 0.12, *to = 0.2;
            break;
        default:
            *from = 7.0 / 8, *to = 9.0 / 8;
            break;
    }
}

Point Mid(Point a, Point b)
{
    return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// A point on the side where the boundary's rising edge (dark to light for a
// dark finder) is found from: inside for the symbol's outer sides, the
// solid-bordered region for inner boundaries.
Point VoteSide(Point onLine, Point towardCorner, bool outer)
{
    const Point d{towardCorner.x - onLine.x, towardCorner.y - onLine.y};
    return outer ? Point{onLine.x + d.x, onLine.y + d.y} : Point{onLine.x - d.x, onLine.y - d.y};
}

struct LargeLines {
    DmLine diagonal, first, second;
};

// The sweeps for a corner region's top side (along the first leg) and its
// right side (along the second), the latter turning up to rightTurn degrees.
int SweepCornerSides(const FinderAttempt& at, const DataMatrixGeometry& g, const LargeLines& lines, double rightTurn,
                     Sweep* top, Sweep* right)
{
    const Point P0 = at.legEnd0, P1 = at.corner, P2 = at.legEnd2;
    double f0, f1;
    PathFractions(g.sizeClass, &f0, &f1);
    if (SweepBoundaryLine(Lerp(P1, P0, f0), Lerp(P1, P0, f1), lines.diagonal, Direction(P1, P2), at.longLeg, top) != 0)
        return kDmRejected;
    if (top->score < kMinSweepScore)
        return kDmLargeFailed;
    double g0 = 7.0 / 8, g1 = 9.0 / 8;
    if (g.sizeClass == -1)
        g0 = 0.43, g1 = 0.57;
    else if (g.sizeClass >= 2)
        PathFractions(g.sizeClass, &g0, &g1);
    if (SweepBoundaryLine(Lerp(P1, P2, g0), Lerp(P1, P2, g1), lines.diagonal, Direction(P1, P0), at.longLeg, right,
                          rightTurn) != 0)
        return kDmRejected;
    if (right->score < kMinSweepScore || top->score + right->score < 300)
        return kDmLargeFailed;
    return kDmOk;
}

// A corner region's sides, each straightened by votes, and its corners.
struct Outline {
    DmLine top, right, first, second;
    Point tl, tr, bl, br;
};

bool VoteOutline(const FinderAttempt& at, const DataMatrixGeometry& g, const LargeLines& lines, const Sweep& top,
                 const Sweep& right, Outline* o)
{
    const int D = g.regionsDown, A = g.regionsAcross;
    const Point P1 = at.corner;
    o->top = LineAlong(top.point, top.direction);
    o->right = LineAlong(right.point, right.direction);
    Point tl = top.point, br = right.point, tr = top.point;
    IntersectDmLines(o->top, lines.first, &tl);
    IntersectDmLines(o->right, lines.second, &br);
    IntersectDmLines(o->top, o->right, &tr);
    if (!RefineLineByVotes(tl, tr, std::max(1, 2 * g.regionCols / 3), VoteSide(tl, P1, D == 1), at.polarity, &o->top) ||
        !RefineLineByVotes(br, tr, std::max(1, 2 * g.regionRows / 3), VoteSide(br, P1, A == 1), at.polarity,
                           &o->right) ||
        !RefineLineByVotes(tl, P1, std::max(1, g.regionRows), Mid(tl, br), at.polarity, &o->first) ||
        !RefineLineByVotes(P1, br, std::max(1, g.regionCols), Mid(tl, br), at.polarity, &o->second))
        return false;
    o->tl = tl, o->tr = tr, o->bl = P1, o->br = br;
    IntersectDmLines(o->top, o->first, &o->tl);
    IntersectDmLines(o->first, o->second, &o->bl);
    IntersectDmLines(o->second, o->right, &o->br);
    IntersectDmLines(o->top, o->right, &o->tr);
    return true;
}

// The corner region's corners into the lattice, then its size.
int FitCornerRegion(DataMatrixGeometry& g, Point tl, Point tr, Point bl, Point br)
{
    const int D = g.regionsDown;
    g.lattice[D - 1][0] = tl;
    g.lattice[D - 1][1] = tr;
    g.lattice[D][0] = bl;
    g.lattice[D][1] = br;
    const int code = DetectRegionSize(g);
    return code == -3 ? kDmRejected : code;
}

// An outline located as a one-region rectangle's whose size does not fit
// may be a two-region rectangle seen from the side, whose inner boundary
// leans away from the first leg too far for the sweep along the leg. The
// boundary is placed through the crossing of the outline's diagonals toward
// the point where the first leg and the far side meet (straight lines stay
// straight under perspective), then straightened by votes; the outline's far
// side completes the lattice.
int SplitRectangleOutline(const FinderAttempt& at, const Outline& o, DataMatrixGeometry& g)
{
    Point centre{}, vanishing{};
    if (!IntersectDmLines(LineThrough(o.bl, o.tr), LineThrough(o.tl, o.br), &centre))
        return kDmLargeFailed;
    const Vec2 up = Direction(o.bl, o.tl);
    Vec2 lean = up;
    if (IntersectDmLines(o.first, o.right, &vanishing)) {
        lean = Direction(centre, vanishing);
        // Sides that meet below the symbol: the lean points the other way.
        if (lean.x * up.x + lean.y * up.y < 0)
            lean = Vec2{-lean.x, -lean.y};
    }
    g.sizeClass = -1;
    InitialLayout(g);
    DmLine middle = LineAlong(centre, lean);
    Point onTop = centre, onBottom = centre;
    IntersectDmLines(middle, o.top, &onTop);
    IntersectDmLines(middle, o.second, &onBottom);
    if (!RefineLineByVotes(onBottom, onTop, std::max(1, 2 * g.regionRows / 3), VoteSide(onBottom, at.corner, false),
                           at.polarity, &middle))
        return kDmLargeFailed;
    IntersectDmLines(middle, o.top, &onTop);
    IntersectDmLines(middle, o.second, &onBottom);
    g.lattice[0][2] = o.tr;
    g.lattice[1][2] = o.br;
    return FitCornerRegion(g, o.tl, onTop, o.bl, onBottom);
}

int LocateLargeCornerRegion(const FinderAttempt& at, DataMatrixGeometry& g, const LargeLines& lines,
                            bool splitRectangle)
{
    InitialLayout(g);
    DataMatrixState& st = DmState();
    st.edgeFloor = std::max(st.edgeFloor, at.threshold / 2);
    Sweep top, right;
    const double rightTurn = g.sizeClass == 0 ? kMaxOutlineTurn : kMaxTurn;
    const int code = SweepCornerSides(at, g, lines, rightTurn, &top, &right);
    if (code != 0)
        return code;
    Outline o;
    if (!VoteOutline(at, g, lines, top, right, &o))
        return kDmLargeFailed;
    const int fit = FitCornerRegion(g, o.tl, o.tr, o.bl, o.br);
    if (fit == 0 || g.sizeClass != 0 || !splitRectangle)
        return fit;
    DataMatrixGeometry split = g;
    if (SplitRectangleOutline(at, o, split) != 0)
        return fit;
    g = split;
    return kDmOk;
}

Point Add(Point a, Point b)
{
    return Point{a.x + b.x, a.y + b.y};
}
Point Sub(Point a, Point b)
{
    return Point{a.x - b.x, a.y - b.y};
}

// The next region boundary along a leg: from the boundary `current`, the
// leg's end `end` still `shares` boundaries away, a region's extent `span`
// beside the leg, lines of the `moving` direction; the found line is refined
// by votes between the leg line and the far side.
struct Boundary {
    Point current, end;
    int shares;
    Point span;
    Vec2 moving;
    DmLine leg, farSide;
    int divisor;
    bool outer;  // the symbol's own side, not a boundary between regions
    Point corner;
};

int SweepNextBoundary(const FinderAttempt& at, const Boundary& b, DmLine* line, Point* onLeg)
{
    const Point next{((b.shares - 1) * b.current.x + b.end.x) / b.shares,
                     ((b.shares - 1) * b.current.y + b.end.y) / b.shares};
    const Point h{(next.x - b.current.x) / 8, (next.y - b.current.y) / 8};
    const DmLine guide = LineThrough(b.current, Add(next, b.span));
    Sweep s;
    if (SweepBoundaryLine(Sub(next, h), Add(next, h), guide, b.moving, at.longLeg, &s) != 0)
        return kDmRejected;
    DmLine found = LineAlong(s.point, s.direction);
    Point a = s.point, far = s.point;
    IntersectDmLines(found, b.leg, &a);
    IntersectDmLines(found, b.farSide, &far);
    if (!RefineLineByVotes(a, far, std::max(1, b.divisor), VoteSide(a, b.corner, b.outer), at.polarity, &found))
        return kDmLargeFailed;
    *line = found;
    *onLeg = a;
    IntersectDmLines(found, b.leg, onLeg);
    return kDmOk;
}

// A line's direction, pointing the way of ref.
Vec2 Aligned(const DmLine& line, Vec2 ref)
{
    const Vec2 d{line.dx, line.dy};
    return d.x * ref.x + d.y * ref.y < 0 ? Vec2{-d.x, -d.y} : d;
}

// The direction after `current` when boundaries turn by the same angle from
// one to the next, as they do seen from the side (first guess for a sweep).
// A turn within what two measured lines differ by anyway keeps `plain`.
Vec2 Continued(Vec2 previous, Vec2 current, Vec2 plain)
{
    const double turn =
        std::atan2(previous.x * current.y - previous.y * current.x, previous.x * current.x + previous.y * current.y) *
        180 / M_PI;
    return std::fabs(turn) < kNoiseTurn ? plain : Turn(current, turn);
}

// Region rows up the first leg and columns along the second, each boundary
// swept near its even share of the remaining leg, then every lattice point
// as the crossing of its row and column boundary lines.
int BuildLargeLattice(const FinderAttempt& at, DataMatrixGeometry& g)
{
    const int D = g.regionsDown, A = g.regionsAcross;
    const Point P0 = at.legEnd0, P2 = at.legEnd2;
    DmLine rows[kDmMaxLattice], cols[kDmMaxLattice];
    const Point L0 = g.lattice[D][0];
    if (!RefineLineByVotes(P0, L0, std::max(1, 2 * g.regionCols / 3), Mid(P0, P2), at.polarity, &cols[0]))
        return kDmLargeFailed;
    if (!RefineLineByVotes(L0, P2, std::max(1, 2 * g.regionRows / 3), Mid(P0, P2), at.polarity, &rows[D]))
        return kDmLargeFailed;
    rows[D - 1] = LineThrough(g.lattice[D - 1][0], g.lattice[D - 1][1]);
    cols[1] = LineThrough(g.lattice[D][1], g.lattice[D - 1][1]);
    const Vec2 across = Direction(L0, P2), up = Direction(L0, P0);

    // The far sides: through P2 along the first leg, through P0 along the second.
    const DmLine farRight = LineThrough(P2, Point{P2.x + (P0.x - L0.x), P2.y + (P0.y - L0.y)});
    const DmLine farTop = LineThrough(P0, Point{P0.x + (P2.x - L0.x), P0.y + (P2.y - L0.y)});
    Point current = g.lattice[D - 1][0];
    for (int k = D - 1; k >= 1; --k) {
        const Point span = Sub(g.lattice[k][1], g.lattice[k][0]);
        const Vec2 moving = Continued(Aligned(rows[k + 1], across), Aligned(rows[k], across), across);
        const Boundary b{current, P0, k, span, moving, cols[0], farRight, g.regionRows, k == 1, L0};
        Point onLeg;
        const int code = SweepNextBoundary(at, b, &rows[k - 1], &onLeg);
        if (code != 0)
            return code;
        g.lattice[k - 1][0] = onLeg;
        g.lattice[k - 1][1] = Add(onLeg, span);
        current = onLeg;
    }
    current = g.lattice[D][1];
    for (int m = 1; m < A; ++m) {
        const Point span = Sub(g.lattice[D - 1][m], g.lattice[D][m]);
        const Vec2 moving = Continued(Aligned(cols[m - 1], up), Aligned(cols[m], up), up);
        const Boundary b{current, P2, A - m, span, moving, rows[D], farTop, g.regionCols, m == A - 1, L0};
        Point onLeg;
        const int code = SweepNextBoundary(at, b, &cols[m + 1], &onLeg);
        if (code != 0)
            return code;
        g.lattice[D][m + 1] = onLeg;
        g.lattice[D - 1][m + 1] = Add(onLeg, span);
        current = onLeg;
    }
    for (int k = 0; k <= D; ++k)
        for (int m = 0; m <= A; ++m)
            IntersectDmLines(rows[k], cols[m], &g.lattice[k][m]);
    return kDmOk;
}

}  // namespace

int LocateLargeSymbol(const FinderAttempt& at, DataMatrixGeometry& g, bool splitRectangle)
{
    const Point P0 = at.legEnd0, P1 = at.corner, P2 = at.legEnd2, P3 = at.fourth;
    LargeLines lines;
    lines.diagonal = g.sizeClass == -1 ? LineThrough(P1, Mid(P0, P3)) : LineThrough(P1, P3);
    lines.first = LineThrough(P1, P0);
    lines.second = LineThrough(P1, P2);
    const int requested = g.sizeClass;
    const int code = LocateLargeCornerRegion(at, g, lines, splitRectangle);
    if (code != 0)
        return code;
    // One-region classes, and a rectangle split from its outline, are complete.
    if (g.sizeClass == 0 || g.sizeClass == 1 || g.sizeClass != requested)
        return kDmOk;
    return BuildLargeLattice(at, g);
}

}  // namespace barvex
