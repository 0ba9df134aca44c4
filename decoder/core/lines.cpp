/*
 * Fits straight lines to points, intersects lines and segments, clips a segment to an image and
 * lists offsets along a line. A fitted line carries an axis: with axis 1 it reads y = slope * x +
 * intercept, otherwise x = slope * y + intercept, so steep lines keep a finite slope. Both fitting
 * functions gather sums with AddPoint and solve them with SolveLine, and IntersectLineFits takes
 * the resulting fits in either orientation. The segment functions work on integer end points in
 * wide arithmetic instead.
 */
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry.h"

namespace barvex {
namespace {

// Truncates toward zero; false when the value is no usable int32 coordinate.
bool ToCoordinate(double v, int32_t* out)
{
    // Written as a negated comparison so that NaN is rejected too, before the cast could be
    // undefined.
    if (!(std::fabs(v) < 2147483647.0))
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Running sums over the points: c is the independent coordinate, d the dependent one, n the point
// count.
struct LineSums {
    double n = 0, c = 0, d = 0, cc = 0, cd = 0;
};

// Least squares of d over c; false when the determinant is within 0.0001 of zero.
bool SolveLine(const LineSums& s, double* slope, double* intercept)
{
    // Equals minus n times the squared spread of c, so it vanishes when all points share one c.
    // For (0,1) and (2,5) the sums give det = 4 - 8 = -4, slope = (12 - 20) / -4 = 2 and intercept
    // = (20 - 24) / -4 = 1.
    const double det = s.c * s.c - s.n * s.cc;
    if (std::fabs(det) <= 0.0001)
        return false;
    *slope = (s.d * s.c - s.n * s.cd) / det;
    *intercept = (s.cd * s.c - s.d * s.cc) / det;
    return true;
}

void AddPoint(LineSums& s, Point p, int axis)
{
    // Squares and products in 64 bits (the same values for coordinates below 46341).
    const int64_t c = axis == 1 ? p.x : p.y, d = axis == 1 ? p.y : p.x;
    s.n += 1;
    s.c += static_cast<double>(c);
    s.d += static_cast<double>(d);
    s.cc += static_cast<double>(c * c);
    s.cd += static_cast<double>(c * d);
}

// Moves end p towards other until it lies inside; each border once. False when
// the segment has no extent along the clipped axis or p stays outside.
bool ClipEnd(Point& p, Point other, int32_t width, int32_t height)
{
    // Each pass either sets a flag that was still clear or returns, so the loop ends after at most
    // four moves even if rounding or an empty image keeps p outside.
    bool usedLeft = false, usedRight = false, usedTop = false, usedBottom = false;
    const auto inside = [&](Point q) { return q.x >= 0 && q.y >= 0 && q.x < width && q.y < height; };
    while (!inside(p)) {
        // x is handled first; a point beyond a corner needs a second pass for y.
        if (p.x < 0 || p.x >= width) {
            const bool left = p.x < 0;
            bool& used = left ? usedLeft : usedRight;
            const int64_t extent = std::llabs(int64_t{p.x} - other.x);
            if (used || extent == 0)
                return false;
            used = true;
            const int64_t border = left ? 0 : int64_t{width} - 1;
            // Similar triangles measured from other: with p = (-20,10) and other = (20,50), the
            // left border gives y = 50 + 20 * (10 - 50) / 40 = 30. The product can pass 64 bits,
            // hence the wide type.
            const __int128 y = other.y + __int128{std::llabs(border - other.x)} * (int64_t{p.y} - other.y) / extent;
            p = Point{static_cast<int32_t>(border), static_cast<int32_t>(y)};
        } else {
            const bool top = p.y < 0;
            bool& used = top ? usedTop : usedBottom;
            const int64_t extent = std::llabs(int64_t{p.y} - other.y);
            if (used || extent == 0)
                return false;
            used = true;
            const int64_t border = top ? 0 : int64_t{height} - 1;
            const __int128 x = other.x + __int128{std::llabs(border - other.y)} * (int64_t{p.x} - other.x) / extent;
            p = Point{static_cast<int32_t>(x), static_cast<int32_t>(border)};
        }
    }
    return true;
}

}  // namespace

int FitLine(const Point* points, int n, LineFit* out, int axis)
{
    if (points == nullptr || out == nullptr || n <= 1)
        return 0;
    LineSums sums;
    for (int i = 0; i < n; ++i)
        AddPoint(sums, points[i], axis);
    double slope, intercept;
    // Points that share the independent coordinate, such as a vertical row with axis 1, fail here
    // and leave *out unchanged.
    if (!SolveLine(sums, &slope, &intercept))
        return 0;
    *out = LineFit{slope, intercept, axis};
    return 1;
}

void FitLineThroughPoints(Point p, Point q, LineFit* out)
{
    if (out == nullptr)
        return;
    // Taking the longer extent as independent keeps the slope within -1..1. For (3,4) and (5,14)
    // axis is 0 and the line is x = 0.2 * y + 2.2.
    const int axis = std::llabs(int64_t{q.y} - p.y) >= std::llabs(int64_t{q.x} - p.x) ? 0 : 1;
    *out = LineFit{0.0, 0.0, axis};
    LineSums sums;
    AddPoint(sums, p, axis);
    AddPoint(sums, q, axis);
    // The result is ignored: for coincident points the solve fails and the zero slope and
    // intercept set above remain.
    SolveLine(sums, &out->slope, &out->intercept);
}

int IntersectLineFits(const LineFit& l1, const LineFit& l2, Point* out)
{
    double x, y;
    if (l1.axis == l2.axis) {
        const double d = l1.slope - l2.slope;
        if (std::fabs(d) < 0.00001)
            return 0;
        // t is the shared independent coordinate at which both lines have the same dependent
        // value.
        const double t = (l2.intercept - l1.intercept) / d;
        if (l1.axis == 1) {
            x = t;
            y = t * l1.slope + l1.intercept;
        } else {
            x = t * l1.slope + l1.intercept + 0.4;
            y = t + 0.4;
        }
    } else {
        // Substituting one line into the other leaves this factor; it is zero when the slopes are
        // reciprocal, which means parallel lines here.
        const double d = 1.0 - l1.slope * l2.slope;
        if (std::fabs(d) < 0.00001)
            return 0;
        // t is the independent coordinate of l1: x for axis 1, y otherwise. For y = 0.5x + 10 and
        // x = 20, t is 20 and y is 20; with 0.4 added to each, truncation gives (20,20).
        const double t = (l2.slope * l1.intercept + l2.intercept) / d;
        if (l1.axis == 1) {
            x = t + 0.4;
            y = t * l1.slope + l1.intercept + 0.4;
        } else {
            x = t * l1.slope + l1.intercept + 0.4;
            y = t + 0.4;
        }
    }
    Point p;
    if (!ToCoordinate(x, &p.x) || !ToCoordinate(y, &p.y))
        return 0;
    if (out != nullptr)
        *out = p;
    return 1;
}

// Returns -1 for parallel or zero-length segments, with *out untouched, 0 when the lines meet off
// a segment, and 1 when the rounded point is within both. For 0 and 1 *out receives the point.
// Segments (0,0)-(10,10) and (0,10)-(10,0) give d = 200, cross = -100 and xd = 1000, so x = 2200 /
// 400 truncates to 5.
int IntersectSegments(Point p, Point q, Point r, Point s, Point* out)
{
    // 128-bit throughout: differences of int32 end points multiply past 64 bits.
    using Wide = __int128;
    const Wide d1x = Wide{q.x} - p.x, d1y = Wide{q.y} - p.y;
    const Wide d2x = Wide{s.x} - r.x, d2y = Wide{s.y} - r.y;
    const Wide d = d1y * d2x - d1x * d2y;
    if (d == 0)
        return -1;
    // c * D for each coordinate, then (2 (c D) + D) / (2 D).
    const Wide cross = (Wide{r.x} - p.x) * d2y - (Wide{r.y} - p.y) * d2x;
    const Wide xd = Wide{p.x} * d - cross * d1x;
    const Wide yd = Wide{p.y} * d - cross * d1y;
    const Wide x = (2 * xd + d) / (2 * d);
    const Wide y = (2 * yd + d) / (2 * d);
    const auto saturate = [](Wide v) {
        if (v > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    };
    if (out != nullptr)
        *out = Point{saturate(x), saturate(y)};
    // Outside the int32 range the point cannot lie on either segment.
    if (x != saturate(x) || y != saturate(y))
        return 0;
    // The product is zero or negative exactly when c is between a and b, in either order and with
    // the ends included.
    const auto within = [](Wide c, int32_t a, int32_t b) { return (c - a) * (c - b) <= 0; };
    return within(x, p.x, q.x) && within(x, r.x, s.x) && within(y, p.y, q.y) && within(y, r.y, s.y) ? 1 : 0;
}

void ClipSegmentToImage(Point* p, Point* q, int32_t width, int32_t height)
{
    if (p == nullptr || q == nullptr)
        return;
    // Copied first because both outputs are zeroed before clipping; a failed clip therefore leaves
    // (0,0) in both.
    Point a = *p, b = *q;
    *p = *q = Point{0, 0};
    // The second call clips b against the already clipped a.
    if (!ClipEnd(a, b, width, height) || !ClipEnd(b, a, width, height))
        return;
    *p = a;
    *q = b;
}

// Writes offsets relative to a, not image positions, one for each 16 units of the longer axis, and
// stops short of b. For b - a = (40,-20) it writes (0,0), (16,-8), (32,-16) and returns 3.
int LinePoints(Point a, Point b, Point* out, int count)
{
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t m = ax > ay ? ax : ay;
    if (out == nullptr || count <= 0 || m <= 0)
        return 0;
    // The advance per entry in 1/1024 units. It is built from absolute extents and the sign is
    // applied after the shift, so mirrored lines get mirrored offsets.
    const int64_t stepX = (ax * 1024 / m) << 4, stepY = (ay * 1024 / m) << 4;
    int i = 0;
    out[i++] = Point{0, 0};
    while (16 * int64_t{i} < m && i < count) {
        out[i] = Point{static_cast<int32_t>(sx * ((i * stepX) >> 10)), static_cast<int32_t>(sy * ((i * stepY) >> 10))};
        ++i;
    }
    return i;
}

}  // namespace barvex
