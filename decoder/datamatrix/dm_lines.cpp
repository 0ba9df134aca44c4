// Line helpers of the localisation: lines through points, intersections,
// bounded line sampling, edge energy and transition counts along a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dm_locate.h"
#include "dm_state.h"

namespace barvex {

DmLine LineThrough(Point a, Point b)
{
    return DmLine{double(a.x), double(a.y), double(b.x) - a.x, double(b.y) - a.y};
}

bool IntersectDmLines(const DmLine& l1, const DmLine& l2, Point* out)
{
    const double n1 = std::hypot(l1.dx, l1.dy), n2 = std::hypot(l2.dx, l2.dy);
    if (n1 == 0 || n2 == 0)
        return false;
    const double cross = l1.dx * l2.dy - l1.dy * l2.dx;
    if (std::fabs(cross) / (n1 * n2) < 1e-5)
        return false;
    const double t = ((l2.px - l1.px) * l2.dy - (l2.py - l1.py) * l2.dx) / cross;
    const double x = l1.px + t * l1.dx, y = l1.py + t * l1.dy;
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return false;
    *out = Point{static_cast<int32_t>(std::floor(x + 0.5)), static_cast<int32_t>(std::floor(y + 0.5))};
    return true;
}

Point ProjectOnLine(const DmLine& line, Point p)
{
    const double n2 = line.dx * line.dx + line.dy * line.dy;
    if (n2 == 0)
        return p;
    const double t = ((p.x - line.px) * line.dx + (p.y - line.py) * line.dy) / n2;
    return Point{static_cast<int32_t>(std::floor(line.px + t * line.dx + 0.5)),
                 static_cast<int32_t>(std::floor(line.py + t * line.dy + 0.5))};
}

Point MoveAlong(Point from, Point to, double distance)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, len = std::hypot(dx, dy);
    if (len == 0)
        return from;
    return Point{static_cast<int32_t>(std::floor(from.x + dx * distance / len + 0.5)),
                 static_cast<int32_t>(std::floor(from.y + dy * distance / len + 0.5))};
}

namespace {
int SampleLineInside(const WorkingImage& image, Point p, Point q, uint8_t* out);
}  // namespace

int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out)
{
    const WorkingImage& image = CurrentImage();
    const Point p{x0, y0}, q{x1, y1};
    // A line inside the image (the common case) needs no test per point.
    if (image.pixels != nullptr && out != nullptr && InsideImage(image, p) && InsideImage(image, q))
        return SampleLineInside(image, p, q, out);
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2 || out == nullptr)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = ax >= ay;
    int64_t x = x0, y = y0, error = major / 2;
    for (int k = 0; k < count; ++k) {
        const bool inside = image.pixels && x >= 0 && y >= 0 && x < image.width && y < image.height;
        out[k] = inside ? image.pixels[y * image.width + x] : 128;
        if (xMajor)
            x += sx;
        else
            y += sy;
        error -= minor;
        if (error < 0) {
            error += major;
            if (xMajor)
                y += sy;
            else
                x += sx;
        }
    }
    return count;
}

namespace {

// Monotone runs of a profile (equal neighbours continue a run): the step of
// each run. After the first, rises and falls alternate, so each run starts
// where the last ended with its direction known. s[n] is scratch: a run stops
// there on a value it cannot continue with (0 after a rise, 255 after a
// fall), which spares the end test per sample.
template <class F>
void ForEachRun(uint8_t* s, int n, F&& visit)
{
    const uint8_t* const last = s + n - 1;
    const uint8_t* p = s;
    while (p < last && p[1] == p[0])
        ++p;
    if (p >= last)
        return;
    // Each returns where its run ends.
    const auto rise = [&](const uint8_t* from) {
        s[n] = 0;
        const uint8_t* q = from + 1;
        while (q[1] >= q[0])
            ++q;
        visit(*q - *from);
        return q;
    };
    const auto fall = [&](const uint8_t* from) {
        s[n] = 255;
        const uint8_t* q = from + 1;
        while (q[1] <= q[0])
            ++q;
        visit(*from - *q);
        return q;
    };
    if (p[1] < p[0] && (p = fall(p)) == last)
        return;
    for (;;) {
        if ((p = rise(p)) == last || (p = fall(p)) == last)
            return;
    }
}

// count samples from pixel on, each `step` further (four at a time: a
// column walk is the common case besides the row copy).
void CopyStrided(const uint8_t* pixel, int64_t step, int count, uint8_t* out)
{
    if (step == 1) {
        std::memcpy(out, pixel, static_cast<size_t>(count));
        return;
    }
    int k = 0;
    for (; k + 4 <= count; k += 4, pixel += 4 * step) {
        out[k] = pixel[0];
        out[k + 1] = pixel[step];
        out[k + 2] = pixel[2 * step];
        out[k + 3] = pixel[3 * step];
    }
    for (; k < count; ++k, pixel += step)
        out[k] = *pixel;
}

// The same Bresenham walk as SampleLineLimited, on pointers, for a line
// whose ends both lie inside the image (so every point does). Near an axis
// the walk is copied a straight stretch at a time.
int SampleLineInside(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const bool xMajor = ax >= ay;
    const int64_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -int64_t{image.width} : image.width;
    const int64_t stepMajor = xMajor ? stepX : stepY, stepMinor = xMajor ? stepY : stepX;
    const uint8_t* pixel = image.pixels + int64_t{p.y} * image.width + p.x;
    int64_t error = major / 2;
    if (4 * minor <= major) {
        for (int k = 0; k < count;) {
            // The points before the next minor step: error drops below zero after this many.
            const int stretch =
                static_cast<int>(minor == 0 ? count - k : std::min<int64_t>(error / minor + 1, count - k));
            CopyStrided(pixel, stepMajor, stretch, out + k);
            k += stretch;
            if (k == count)
                break;
            pixel += stretch * stepMajor + stepMinor;
            error += major - stretch * minor;
        }
        return count;
    }
    for (int k = 0; k + 1 < count; ++k) {
        out[k] = *pixel;
        pixel += stepMajor;
        error -= minor;
        if (error < 0) {
            error += major;
            pixel += stepMinor;
        }
    }
    out[count - 1] = *pixel;
    return count;
}

}  // namespace

int LineEdgeEnergy(Point p, Point q, int t)
{
    const WorkingImage& image = CurrentImage();
    if (image.pixels == nullptr)
        return 0;
    // The samples first, then their runs: a walk and a run test interleaved
    // cost more per point than the two loops apart.
    uint8_t samples[kSampleLineLimit + 1];
    const int n = SampleLineLimited(p.x, p.y, q.x, q.y, samples);
    int energy = 0;
    ForEachRun(samples, n, [&](int step) { energy += step >= t ? step : 0; });
    return energy;
}

int CountProfileTransitions(const uint8_t* s, int n, int t)
{
    int count = 0, i = 0;
    while (i < n - 1) {
        if (s[i + 1] == s[i]) {
            ++i;
            continue;
        }
        const int start = s[i];
        while (i + 1 < n && s[i + 1] < s[i])
            ++i;
        const int valley = s[i];
        if (start - valley >= t)
            ++count;
        while (i + 1 < n && s[i + 1] > s[i])
            ++i;
        if (s[i] - valley >= t)
            ++count;
    }
    return count;
}

}  // namespace barvex
