// The Micro QR finder: its outline from rays cast out of the centre, the four
// straight sides of that outline, the corners where they meet, and the turn
// that puts the quiet sides of the symbol to the left and the top.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "image.h"
#include "primitives.h"
#include "qr_geometry.h"
#include "qr_micro.h"

namespace barvex {

namespace {

constexpr int kRayCount = 36;
constexpr int kRaySamples = 512;
constexpr int kMaxRuns = 35;
constexpr int kRunContinues = 840;  // 1024 cos^2: about 25 degrees off straight
constexpr int kRunsAgree = 955;     // about 15 degrees
constexpr int kDiagonalStraight = 903;
constexpr double kPi = 3.14159265358979323846;

struct Outline {
    Point points[kRayCount];
    int count = 0;
};

struct Run {
    int first;
    int count;
};

// The finder's outer border on one ray: the first dark-to-light edge between
// 2.6 and 5.3 module pitches from the centre. Nearer lies the edge of the
// dark core, farther the modules around the finder.
bool borderOnRay(Point centre, Point end, double pitchPx, int polarity, Point* out)
{
    const WorkingImage& img = CurrentImage();
    Point a = centre, b = end;
    ClipSegmentToImage(&a, &b, 16 * img.width, 16 * img.height);
    if (a.x == 0 && a.y == 0 && b.x == 0 && b.y == 0)
        return false;
    uint8_t samples[kRaySamples];
    const int n = SampleSubpixelLine(a.x, a.y, b.x, b.y, samples, kRaySamples);
    if (n < 3)
        return false;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int m = std::max(std::abs(dx), std::abs(dy));
    int32_t rising[32], falling[32];
    EdgeListScan scan{samples, n, 200, 8, rising, 0, 32, falling, 0, 32};
    FindEdgesByCentroid(scan);
    // Going out of a dark finder the border brightens.
    const int32_t* edges = polarity ? scan.rising : scan.falling;
    const int count = polarity ? scan.risingCount : scan.fallingCount;
    const double pxPerSample = std::hypot(double(dx), double(dy)) / m;
    for (int i = 0; i < count; ++i) {
        const double k = edges[i] / 16.0;  // samples from a: the centroid puts a step after sample j at 16j + 8
        const double distance = k * pxPerSample;
        if (distance < 2.6 * pitchPx || distance > 5.3 * pitchPx)
            continue;
        out->x = a.x + int32_t(std::lround(16.0 * k * dx / m));
        out->y = a.y + int32_t(std::lround(16.0 * k * dy / m));
        return true;
    }
    return false;
}

// OutlineFinder: 36 rays at 10 degree steps, their directions reaching the
// unit square, each 6/7 of the finder size long.
Outline outlineFinder(const FinderSummary& s, Point centre, int polarity)
{
    Outline o;
    const int c = std::max(s.side, std::max(s.width, s.height));
    if (c <= 0)
        return o;
    const int64_t length16 = int64_t(6 * c) * 16 / 7;
    const double pitchPx = c / 7.0;
    for (int i = 0; i < kRayCount; ++i) {
        const double theta = i * 10 * kPi / 180;
        const double cs = std::cos(theta), sn = std::sin(theta);
        int64_t dx, dy;
        if (std::fabs(cs) >= std::fabs(sn)) {
            dx = cs > 0 ? 4096 : -4096;
            dy = std::llround(4096 * sn / std::fabs(cs));
        } else {
            dy = sn > 0 ? 4096 : -4096;
            dx = std::llround(4096 * cs / std::fabs(sn));
        }
        const Point end{int32_t(centre.x + dx * length16 / 4096), int32_t(centre.y + dy * length16 / 4096)};
        Point p;
        if (borderOnRay(centre, end, pitchPx, polarity, &p))
            o.points[o.count++] = p;
    }
    return o;
}

// FindStraightRuns: a point continues the run while it lies straight between
// the run's first point and the next one.
int findStraightRuns(const Outline& o, Run* runs)
{
    int n = 0;
    runs[n++] = Run{0, 1};
    for (int i = 1; i < o.count; ++i) {
        Run& r = runs[n - 1];
        const Point first = o.points[r.first];
        const Point last = o.points[r.first + r.count - 1];
        if (r.count == 1 || FinderStraightness(last, first, o.points[i]) > kRunContinues) {
            ++r.count;
        } else {
            if (n == kMaxRuns)
                return n;
            runs[n++] = Run{i, 1};
        }
    }
    return n;
}

struct Side {
    Point points[kRayCount];
    int count;
};

// FitFinderSides: runs of fewer than three points are corner or noise
// points; neighbouring runs on one line join, also across the outline's start.
int fitFinderSides(const Outline& o, const Run* runs, int nRuns, LineFit* lines)
{
    Side sides[kMaxRuns];
    int n = 0;
    for (int i = 0; i < nRuns; ++i) {
        if (runs[i].count < 3)
            continue;
        Side& s = sides[n++];
        s.count = runs[i].count;
        for (int k = 0; k < s.count; ++k)
            s.points[k] = o.points[runs[i].first + k];
    }
    auto agree = [](const Side& a, const Side& b) {
        return FinderStraightness(b.points[0], a.points[0], b.points[b.count - 1]) >= kRunsAgree &&
               FinderStraightness(a.points[a.count - 1], a.points[0], b.points[b.count - 1]) >= kRunsAgree;
    };
    auto append = [](Side& into, const Side& from) {
        for (int k = 0; k < from.count && into.count < kRayCount; ++k)
            into.points[into.count++] = from.points[k];
    };
    for (int i = 0; i + 1 < n;) {
        if (agree(sides[i], sides[i + 1])) {
            append(sides[i], sides[i + 1]);
            std::copy(sides + i + 2, sides + n, sides + i + 1);
            --n;
        } else {
            ++i;
        }
    }
    if (n > 1 && agree(sides[n - 1], sides[0])) {
        append(sides[n - 1], sides[0]);
        std::copy(sides + 1, sides + n, sides);
        --n;
    }
    if (n != 4)
        return 0;
    for (int i = 0; i < 4; ++i) {
        const Side& s = sides[i];
        const Point d{s.points[s.count - 1].x - s.points[0].x, s.points[s.count - 1].y - s.points[0].y};
        if (!FitLine(s.points, s.count, &lines[i], std::abs(d.x) >= std::abs(d.y) ? 1 : 0))
            return 0;
    }
    return 1;
}

}  // namespace

int FinderStraightness(Point p, Point a, Point b)
{
    auto d2 = [](Point u, Point v) {
        const int64_t dx = int64_t(u.x) - v.x, dy = int64_t(u.y) - v.y;
        return dx * dx + dy * dy;
    };
    const int64_t pa = d2(p, a), pb = d2(p, b), ab = d2(a, b);
    if (pa == 0 || pb == 0)
        return 0;
    // In doubles: the squares of 1/16-pixel distances overflow 64 bits when squared again.
    const double num = double(pa + pb - ab);
    return int(1024.0 * num * num / (4.0 * double(pa) * double(pb)));
}

int OrientMicroQrFinder(const PerspectiveTransform& frame)
{
    auto lineVariation = [&](int x0, int y0, int dxStep, int dyStep) {
        int sum = 0, previous = -1;
        for (int k = 0; k < 7; ++k) {
            int32_t x, y;
            int v = 128;
            if (MapGridPoint(&frame, x0 + k * dxStep, y0 + k * dyStep, &x, &y))
                v = SamplePoint(x, y, 128);
            if (previous >= 0)
                sum += std::abs(v - previous);
            previous = v;
        }
        return sum;
    };
    const int L = lineVariation(-22, 0, 0, 11) + lineVariation(-33, 0, 0, 11);
    const int T = lineVariation(0, -22, 11, 0) + lineVariation(0, -33, 11, 0);
    const int R = lineVariation(88, 0, 0, 11) + lineVariation(99, 0, 0, 11);
    const int B = lineVariation(0, 88, 11, 0) + lineVariation(0, 99, 11, 0);
    const int sums[4] = {L + B, L + T, T + R, R + B};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (sums[i] > sums[best])
            best = i;
    for (int i = 0; i < 4; ++i)
        if (i != best && sums[i] == sums[best])
            return -1;
    return best;
}

int LocateMicroQrFinder(const FinderSummary& summary, int polarity, MicroQrFinder* out)
{
    const Point centre{16 * summary.x + 8, 16 * summary.y + 8};
    const Outline outline = outlineFinder(summary, centre, polarity);
    if (outline.count == 0)
        return 0;
    Run runs[kMaxRuns];
    const int nRuns = findStraightRuns(outline, runs);
    LineFit lines[4];
    if (!fitFinderSides(outline, runs, nRuns, lines))
        return 0;
    Point outer[4];
    for (int i = 0; i < 4; ++i)
        if (!IntersectLineFits(lines[(i + 3) % 4], lines[i], &outer[i]))
            return 0;
    if (FinderStraightness(centre, outer[0], outer[2]) <= kDiagonalStraight ||
        FinderStraightness(centre, outer[1], outer[3]) <= kDiagonalStraight)
        return 0;
    // The outline is the finder's outer edge; the frame is anchored on the
    // centres of its corner modules, half a module inside.
    Point corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = Point{centre.x + int32_t(std::lround((outer[i].x - centre.x) * 6.0 / 7.0)),
                           centre.y + int32_t(std::lround((outer[i].y - centre.y) * 6.0 / 7.0))};
    // The rays turn clockwise on the screen; the frame's corners run
    // bottom-left, top-left, top-right, bottom-right, also clockwise.
    const int32_t framePoints[10] = {0, 66, 0, 0, 66, 0, 66, 66, 33, 33};
    int32_t imagePoints[10];
    for (int i = 0; i < 4; ++i) {
        imagePoints[2 * i] = corners[i].x;
        imagePoints[2 * i + 1] = corners[i].y;
    }
    imagePoints[8] = centre.x;
    imagePoints[9] = centre.y;
    PerspectiveTransform frame{};
    if (!FitTransform(imagePoints, framePoints, 5, &frame))
        return 0;
    const int turn = OrientMicroQrFinder(frame);
    if (turn < 0)
        return 0;
    const int shift = turn == 0 ? 1 : turn == 1 ? 2 : turn == 2 ? 3 : 0;
    for (int i = 0; i < 4; ++i)
        out->corners[i] = corners[(i + shift) % 4];
    out->centre = centre;
    int32_t x0, y0, x1, y1;
    if (!MapGridPoint(&frame, 0, 33, &x0, &y0) || !MapGridPoint(&frame, 66, 33, &x1, &y1))
        return 0;
    out->moduleMeasure = std::hypot(double(x1 - x0), double(y1 - y0)) / 112.0;
    // A finder is at most a few hundred pixels wide; anything else is a broken fit.
    return out->moduleMeasure >= 0.5 && out->moduleMeasure <= 1024 ? 1 : 0;
}

}  // namespace barvex
