// Line helpers of the localisation: lines through points, intersections,
// bounded line sampling, edge energy and transition counts along a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>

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

int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out)
{
    const WorkingImage& image = CurrentImage();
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

// Monotone runs of a profile (equal neighbours skipped): the step of each run.
template <class F>
void ForEachRun(const uint8_t* s, int n, F&& visit)
{
    int i = 0;
    while (i < n - 1) {
        if (s[i + 1] == s[i]) {
            ++i;
            continue;
        }
        const bool up = s[i + 1] > s[i];
        int j = i + 1;
        while (j + 1 < n && (up ? s[j + 1] >= s[j] : s[j + 1] <= s[j]))
            ++j;
        visit(std::abs(s[j] - s[i]), up);
        i = j;
    }
}

}  // namespace

namespace {

// Monotone runs merged as the samples arrive (equal samples continue a run):
// the steps of at least t summed.
struct RunEnergy {
    int t;
    int energy = 0;
    int start = -1, current = -1;
    int direction = 0;  // the last non-zero step

    // Written with conditional moves: on noisy lines the direction turns at
    // random and branches on it would mostly be mispredicted.
    void add(int v)
    {
        if (start < 0) {
            start = current = v;
            return;
        }
        const int d = v - current;
        const bool reversal = d != 0 && direction != 0 && ((d ^ direction) < 0);
        const int step = current > start ? current - start : start - current;
        energy += (reversal && step >= t) ? step : 0;
        start = reversal ? current : start;
        direction = d != 0 ? d : direction;
        current = v;
    }
    void close()
    {
        const int step = current > start ? current - start : start - current;
        if (direction != 0 && step >= t)
            energy += step;
    }
};

}  // namespace

int LineEdgeEnergy(Point p, Point q, int t)
{
    const WorkingImage& image = CurrentImage();
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2 || image.pixels == nullptr)
        return 0;
    const auto inside = [&](Point a) { return a.x >= 0 && a.y >= 0 && a.x < image.width && a.y < image.height; };
    RunEnergy runs{t};
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    if (!inside(p) || !inside(q)) {
        uint8_t samples[kSampleLineLimit];
        const int n = SampleLineLimited(p.x, p.y, q.x, q.y, samples);
        for (int i = 0; i < n; ++i)
            runs.add(samples[i]);
    } else {
        // The same Bresenham walk as SampleLineLimited, on pointers: both ends
        // lie inside, so every point does.
        const bool xMajor = ax >= ay;
        const int64_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -int64_t{image.width} : image.width;
        const int64_t stepMajor = xMajor ? stepX : stepY, stepMinor = xMajor ? stepY : stepX;
        const uint8_t* pixel = image.pixels + int64_t{p.y} * image.width + p.x;
        int64_t error = major / 2;
        for (int k = 0; k < count; ++k) {
            runs.add(*pixel);
            if (k + 1 == count)
                break;
            pixel += stepMajor;
            error -= minor;
            if (error < 0) {
                error += major;
                pixel += stepMinor;
            }
        }
    }
    runs.close();
    return runs.energy;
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
