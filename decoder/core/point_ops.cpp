#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "primitives.h"

namespace barvex {
namespace {

using Wide = __int128;  // the products of three coordinates need more than 64 bits

bool FitsInt32(Wide v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The sign of (to - from) x (p - from); 128-bit so far-apart points cannot overflow.
int Cross(Point from, Point to, Point p)
{
    const Wide c = (Wide{to.x} - from.x) * (Wide{p.y} - from.y) - (Wide{to.y} - from.y) * (Wide{p.x} - from.x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// Truncates toward zero and clamps into 0..limit - 1.
int32_t ClampToImage(float v, int32_t limit)
{
    const int32_t top = std::max(limit - 1, 0);
    if (!(v >= 0.0f))
        return 0;
    if (v >= static_cast<float>(top))
        return top;
    return static_cast<int32_t>(v);
}

}  // namespace

int IntersectLines(Point p1, Point p2, Point p3, Point p4, Point* out)
{
    const Wide a1 = Wide{p2.y} - p1.y, b1 = Wide{p1.x} - p2.x, c1 = p1.y * b1 + p1.x * a1;
    const Wide a2 = Wide{p4.y} - p3.y, b2 = Wide{p3.x} - p4.x, c2 = p3.y * b2 + p3.x * a2;
    const Wide det = a1 * b2 - a2 * b1;
    if (det == 0)
        return 0;
    const Wide x = (c1 * b2 - c2 * b1) / det, y = (a1 * c2 - a2 * c1) / det;
    // Nearly parallel lines can meet far beyond any image: no usable point.
    if (!FitsInt32(x) || !FitsInt32(y))
        return 0;
    if (out != nullptr)
        *out = Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return 1;
}

void MovePointTowards(Point a, Point b, Point* out, int distance)
{
    if (out == nullptr)
        return;
    if (a.x == b.x && a.y == b.y) {
        *out = a;
        return;
    }
    const WorkingImage& image = CurrentImage();
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const double squared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    const int64_t length = static_cast<int64_t>(std::floor(std::sqrt(squared + 0.5)));
    // The division and the addition in single precision, the half length halved as an integer.
    const auto along = [&](int64_t d, int32_t origin) {
        return static_cast<float>(Wide{distance} * d + length / 2) / static_cast<float>(length) +
               static_cast<float>(origin);
    };
    *out = Point{ClampToImage(along(dx, a.x), image.width), ClampToImage(along(dy, a.y), image.height)};
}

int IsPointInQuad(Point p, const SymbolQuad& quad)
{
    int32_t minX = quad.p[0].x, maxX = minX, minY = quad.p[0].y, maxY = minY;
    for (const Point& c : quad.p) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY)
        return 0;
    const int e01 = Cross(quad.p[0], quad.p[1], p);
    const int e13 = Cross(quad.p[1], quad.p[3], p);
    const int e02 = Cross(quad.p[0], quad.p[2], p);
    const int e23 = Cross(quad.p[2], quad.p[3], p);
    const bool oneWay = e01 <= 0 && e13 <= 0 && e02 >= 0 && e23 >= 0;
    const bool otherWay = e01 >= 0 && e13 >= 0 && e02 <= 0 && e23 <= 0;
    return oneWay || otherWay ? 1 : 0;
}

}  // namespace barvex
