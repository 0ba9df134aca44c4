// One region fitted over a cluster of seed quads: lines along the two sides
// across the bars, closed by the outermost seeds' end sides, clipped to the image.
#include <algorithm>
#include <cmath>

#include "image.h"
#include "locator_internal.h"

namespace barvex {
namespace {

constexpr int kMaxSidePoints = 200;

// Points every 20 pixels along a side longer than 20 pixels.
void SidePoints(Point from, Point to, Point* points, int& n)
{
    const int length = RoundedDistance(from, to);
    if (length <= 20)
        return;
    for (int d = 20; d < length && n < kMaxSidePoints; d += 20)
        points[n++] = MoveTowards(from, to, d);
}

bool Intersect(const LineFit& a, Point p, Point q, Point& out)
{
    LineFit through;
    FitLineThroughPoints(p, q, &through);
    return IntersectLineFits(a, through, &out) != 0;
}

int Longer(Point a, Point b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Clips the two sides across the bars to the image, keeping their lengths
// matched: at an end that lay outside, the longer side's end moves to the
// shorter side's length measured from its other end.
void ClipQuadToImage(SymbolQuad& q)
{
    const WorkingImage& image = CurrentImage();
    const int W = image.width, H = image.height;
    const auto outside = [&](Point p) { return p.x < 0 || p.y < 0 || p.x > W - 1 || p.y > H - 1; };
    Point a[2] = {q.p[0], q.p[1]}, b[2] = {q.p[2], q.p[3]};
    ClipSegmentToImage(&a[0], &a[1], W, H);
    ClipSegmentToImage(&b[0], &b[1], W, H);
    const bool secondLonger = Longer(b[0], b[1]) > Longer(a[0], a[1]);
    // end 0: p0 and p2 (their far partners p1 and p3); end 1: p1 and p3.
    for (int end = 0; end < 2; ++end) {
        Point& top = q.p[end];
        Point& bottom = q.p[2 + end];
        if (!outside(top) && !outside(bottom))
            continue;
        if (secondLonger) {
            bottom = MoveTowards(q.p[3 - end], bottom, RoundedDistance(a[0], a[1]));
            top = a[end];
        } else {
            top = MoveTowards(q.p[1 - end], top, RoundedDistance(b[0], b[1]));
            bottom = b[end];
        }
    }
}

}  // namespace

bool FitRegionFromQuads(const SymbolQuad* quads, int n, SymbolQuad& out, bool rowKind, QuadSides sides)
{
    if (n <= 0)
        return false;
    int smallest = 0, largest = 0;
    const auto position = [&](const SymbolQuad& q) { return rowKind ? q.p[0].x + q.p[2].x : q.p[0].y + q.p[2].y; };
    for (int i = 1; i < n; ++i) {
        if (position(quads[i]) < position(quads[smallest]))
            smallest = i;
        if (position(quads[i]) > position(quads[largest]))
            largest = i;
    }
    Point first[kMaxSidePoints], second[kMaxSidePoints];
    int nFirst = 0, nSecond = 0;
    for (int i = 0; i < n; ++i) {
        if (sides == QuadSides::Middles) {
            // A seed's sides cross the bar at its ends: their middles are the bar's ends.
            first[nFirst++] = Midpoint(quads[i].p[0], quads[i].p[1]);
            second[nSecond++] = Midpoint(quads[i].p[2], quads[i].p[3]);
            if (nFirst == kMaxSidePoints)
                break;
            continue;
        }
        SidePoints(quads[i].p[0], quads[i].p[1], first, nFirst);
        SidePoints(quads[i].p[2], quads[i].p[3], second, nSecond);
    }
    LineFit top, bottom;
    const int axis = rowKind ? 1 : 0;
    if (nFirst < 2 || nSecond < 2 || !FitLine(first, nFirst, &top, axis) || !FitLine(second, nSecond, &bottom, axis))
        return false;
    const SymbolQuad& lo = quads[smallest];
    const SymbolQuad& hi = quads[largest];
    SymbolQuad r;
    if (!Intersect(top, lo.p[0], lo.p[2], r.p[0]) || !Intersect(bottom, lo.p[0], lo.p[2], r.p[2]) ||
        !Intersect(top, hi.p[1], hi.p[3], r.p[1]) || !Intersect(bottom, hi.p[1], hi.p[3], r.p[3]))
        return false;
    ClipQuadToImage(r);
    out = r;
    return true;
}

bool IsOversizedRegion(const SymbolQuad& r, bool rowKind)
{
    const WorkingImage& image = CurrentImage();
    const int across = static_cast<int>(std::hypot(double(r.p[0].x) - r.p[1].x, double(r.p[0].y) - r.p[1].y));
    const int along = static_cast<int>(std::hypot(double(r.p[0].x) - r.p[2].x, double(r.p[0].y) - r.p[2].y));
    const int u = rowKind ? across : along, w = rowKind ? along : across;
    return u > image.width / 3 && w > image.height / 3;
}

}  // namespace barvex
