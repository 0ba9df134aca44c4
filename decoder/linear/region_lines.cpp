#include "region_lines.h"

#include <cmath>

namespace barvex {
namespace {

// Scan lines reach this share of their length beyond each side of the
// region: a region ends half a bar length beyond the outer bar edges, which
// for short bars is less than a quiet zone, and the start and stop tests
// look at the quiet zones.
constexpr double kLineReach = 0.125;
// The second line of a pair lies this many pixels further down the sides.
constexpr int kPairGap = 2;
// Top and bottom edges of a symbol seen at a slant still run within this
// many degrees of each other; a region's edges further apart follow
// something other than the bars' ends.
constexpr double kDisagreeingEdges = 5.0;

Point Rounded(double x, double y)
{
    return Point{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

Point Along(Point a, Point b, double distance)
{
    const double l = Length(a, b);
    if (l <= 0)
        return a;
    return Rounded(a.x + (b.x - a.x) * distance / l, a.y + (b.y - a.y) * distance / l);
}

// End a of the segment a-b moved outward by the reach; beyond the image the
// profile continues the image's edge pixels (see SampleLineSubPixel).
Point Reach(Point a, Point b)
{
    return Rounded(a.x + (a.x - b.x) * kLineReach, a.y + (a.y - b.y) * kLineReach);
}

double Direction(Point from, Point to)
{
    return std::atan2(double(to.y) - from.y, double(to.x) - from.x);
}

}  // namespace

double Length(Point a, Point b)
{
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

LinePair PairAlongSides(const SymbolQuad& q, int distance)
{
    LinePair p;
    p.r0 = Along(q.p[0], q.p[2], distance);
    p.r1 = Along(q.p[1], q.p[3], distance);
    p.a0 = Reach(p.r0, p.r1);
    p.a1 = Reach(p.r1, p.r0);
    const Point c0 = Along(q.p[0], q.p[2], distance + kPairGap), c1 = Along(q.p[1], q.p[3], distance + kPairGap);
    p.b0 = Reach(c0, c1);
    p.b1 = Reach(c1, c0);
    return p;
}

LinePair PairAcrossSides(const SymbolQuad& q, int distance)
{
    const double side = Length(q.p[0], q.p[2]);
    const double t = side > 0 ? distance / side : 0;
    // The sides' mean direction, and the way square to it that runs from
    // side p0-p2 toward side p1-p3.
    const double sx = double(q.p[2].x) - q.p[0].x + q.p[3].x - q.p[1].x;
    const double sy = double(q.p[2].y) - q.p[0].y + q.p[3].y - q.p[1].y;
    const double sl = std::hypot(sx, sy);
    LinePair p = PairAlongSides(q, distance);
    if (sl <= 0)
        return p;
    const double ux = sx / sl, uy = sy / sl;
    double cx = -uy, cy = ux;
    if (cx * (q.p[1].x - q.p[0].x) + cy * (q.p[1].y - q.p[0].y) < 0)
        cx = -cx, cy = -cy;
    const double x0 = q.p[0].x + (q.p[2].x - q.p[0].x) * t, y0 = q.p[0].y + (q.p[2].y - q.p[0].y) * t;
    const double x1 = q.p[1].x + (q.p[3].x - q.p[1].x) * t, y1 = q.p[1].y + (q.p[3].y - q.p[1].y) * t;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, half = std::hypot(x1 - x0, y1 - y0) / 2;
    p.r0 = Rounded(mx - cx * half, my - cy * half);
    p.r1 = Rounded(mx + cx * half, my + cy * half);
    p.a0 = Reach(p.r0, p.r1);
    p.a1 = Reach(p.r1, p.r0);
    p.b0 = Rounded(p.a0.x + kPairGap * ux, p.a0.y + kPairGap * uy);
    p.b1 = Rounded(p.a1.x + kPairGap * ux, p.a1.y + kPairGap * uy);
    return p;
}

bool EdgesDisagree(const SymbolQuad& q)
{
    double apart = std::fabs(Direction(q.p[0], q.p[1]) - Direction(q.p[2], q.p[3])) * 180 / M_PI;
    if (apart > 180)
        apart = 360 - apart;
    return apart > kDisagreeingEdges;
}

}  // namespace barvex
