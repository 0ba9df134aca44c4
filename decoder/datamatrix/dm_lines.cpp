// Line helpers of the localisation: lines through points, intersections,
// bounded line sampling, edge energy and transition counts along a line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "barvex.h"
#include "dm_hand_paths.h"
#include "dm_locate.h"
#include "dm_state.h"
#include "dm_window_edges.h"

namespace barvex {

DmLine LineThrough(Point a, Point b)
{
    return DmLine{double(a.x), double(a.y), double(b.x) - a.x, double(b.y) - a.y};
}

bool IntersectDmLines(const DmLine& l1, const DmLine& l2, Point* out)
{
    return IntersectDmLinesOfLengths(l1, std::hypot(l1.dx, l1.dy), l2, std::hypot(l2.dx, l2.dy), out);
}

bool IntersectDmLinesOfLengths(const DmLine& l1, double n1, const DmLine& l2, double n2, Point* out)
{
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

// The step of a run counts when it is at least t.
inline int Counted(int step, int t)
{
    return step >= t ? step : 0;
}

// A run ends where a step goes against the last step that was not flat; its
// rise or fall counts when it reaches t.
int PlainProfileEnergy(const uint8_t* s, int n, int t)
{
    int energy = 0, from = s[0], direction = 0;
    for (int i = 1; i < n; ++i) {
        const int step = (s[i] > s[i - 1]) - (s[i] < s[i - 1]);
        if (step == 0)
            continue;
        if (step == -direction) {
            energy += Counted(std::abs(s[i - 1] - from), t);
            from = s[i - 1];
        }
        direction = step;
    }
    return energy + Counted(std::abs(s[n - 1] - from), t);
}

#ifdef __SSE2__
using window_edges::StepMasks;
using window_edges::StepsFrom;

// The steps not flat whose last step before them that was not flat is
// marked, one on, in `after` (bit 0: the one before these 64). A run of flat
// steps passes that mark on to the step after it: adding the run's first bit
// carries through the run.
inline uint64_t Following(uint64_t after, uint64_t flat)
{
    return (after | (flat + (after & flat))) & ~flat;
}

// Runs turn where a step goes against the last step that was not flat; the
// run's step is then the difference of the samples at two turns (or at the
// profile's ends). The turns of 64 steps at a time come from bit masks.
struct TurnFinder {
    uint64_t lastUp = 0, lastDown = 0;  // the last step not flat so far, in bit 0

    // The turns among the next `steps` (at most 64) steps from s. Reads 16
    // bytes beyond the last step.
    uint64_t next(const uint8_t* s, int steps)
    {
        const StepMasks m = StepsFrom(s, steps);
        const uint64_t flat = ~(m.up | m.down);
        const uint64_t turns =
            (m.down & Following((m.up << 1) | lastUp, flat)) | (m.up & Following((m.down << 1) | lastDown, flat));
        if (~flat != 0) {
            const int last = 63 - __builtin_clzll(~flat);
            lastUp = (m.up >> last) & 1;
            lastDown = (m.down >> last) & 1;
        }
        return turns;
    }
};

// PlainProfileEnergy turn by turn from the masks: a noisy line turns every
// two or three steps, and a branch per step would be guessed wrong at most
// of them. Kept for the real pictures' median time through the exported
// interface: about a quarter more with the plain loop. Reads 16 bytes beyond
// the profile.
int ProfileEnergyByTurns(const uint8_t* s, int n, int t)
{
    int energy = 0, from = s[0];
    TurnFinder finder;
    for (int i = 0; i < n - 1; i += 64) {
        const uint8_t* block = s + i;
        for (uint64_t turns = finder.next(block, std::min(n - 1 - i, 64)); turns != 0; turns &= turns - 1) {
            const int sample = block[__builtin_ctzll(turns)];
            energy += Counted(std::abs(sample - from), t);
            from = sample;
        }
    }
    return energy + Counted(std::abs(s[n - 1] - from), t);
}
#endif

// Reads 16 bytes beyond the profile.
int ProfileEnergy(const uint8_t* s, int n, int t)
{
#ifdef __SSE2__
    if (UseHand(kHandEnergy))
        return ProfileEnergyByTurns(s, n, t);
#endif
    return PlainProfileEnergy(s, n, t);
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

// A Bresenham walk as pixel offsets from its first point. The energy search
// samples many lines of one direction and length that differ only by a
// whole-pixel shift: each of them is then a gather along the same offsets.
// The walk of SampleLineClipped on pixel offsets: a major step a point, and
// a minor step where the error drops below zero.
struct BresenhamWalk {
    int64_t major, minor, stepMajor, stepMinor;
    int64_t error, offset;  // at the current point

    void next()
    {
        offset += stepMajor;
        error -= minor;
        if (error < 0) {
            error += major;
            offset += stepMinor;
        }
    }
};

// The offsets of count points from the walk's current one. Images are at
// most BARVEX_MAX_IMAGE_SIDE wide, so every offset fits 32 bits.
void FillWalkOffsets(BresenhamWalk walk, int count, int32_t* offsets)
{
    for (int k = 0; k < count; ++k, walk.next())
        offsets[k] = static_cast<int32_t>(walk.offset);
}

// The offsets of the walk along (dx, dy) in an image `width` wide; the last
// few walks are kept, the oldest refilled.
const int32_t* WalkOffsetsOf(int64_t dx, int64_t dy, int64_t width)
{
    LocateScratch& scratch = DmState().locate;
    WalkOffsets* walks = scratch.walks;
    int32_t& latest = scratch.latestWalk;
    for (int i = 0; i < 4; ++i) {
        const WalkOffsets& w = walks[(latest + i) & 3];
        if (w.dx == dx && w.dy == dy && w.width == width)
            return w.offsets;
    }
    latest = (latest + 3) & 3;
    WalkOffsets& w = walks[latest];
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    const int64_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -width : width;
    const bool xMajor = ax >= ay;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    FillWalkOffsets(BresenhamWalk{major, minor, xMajor ? stepX : stepY, xMajor ? stepY : stepX, major / 2, 0}, count,
                    w.offsets);
    w.dx = dx;
    w.dy = dy;
    w.width = width;
    return w.offsets;
}

// count samples at pixel + offsets[k].
void Gather(const uint8_t* pixel, const int32_t* offsets, int count, uint8_t* out)
{
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        out[k] = pixel[offsets[k]];
        out[k + 1] = pixel[offsets[k + 1]];
        out[k + 2] = pixel[offsets[k + 2]];
        out[k + 3] = pixel[offsets[k + 3]];
        out[k + 4] = pixel[offsets[k + 4]];
        out[k + 5] = pixel[offsets[k + 5]];
        out[k + 6] = pixel[offsets[k + 6]];
        out[k + 7] = pixel[offsets[k + 7]];
    }
    for (; k < count; ++k)
        out[k] = pixel[offsets[k]];
}

// The walk of SampleLineClipped for a line whose ends both lie inside the
// image (so every point does). A line along an axis is a strided copy, any
// other a gather along its walk's offsets. Kept beside SampleLineClipped for
// the real pictures' median time through the exported interface: about 7 %
// more with the clipped walk alone.
int SampleLineInside(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay);
    if (major < 2)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const uint8_t* pixel = image.pixels + int64_t{p.y} * image.width + p.x;
    if (ax == 0 || ay == 0) {
        const int64_t step = ay == 0 ? (dx < 0 ? -1 : 1) : (dy < 0 ? -int64_t{image.width} : image.width);
        CopyStrided(pixel, step, count, out);
        return count;
    }
    Gather(pixel, WalkOffsetsOf(dx, dy, image.width), count, out);
    return count;
}

// The Bresenham walk point by point, 128 outside the image.
[[gnu::noinline]] int SampleLineClipped(const WorkingImage& image, Point p, Point q, uint8_t* out)
{
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = std::max(ax, ay), minor = std::min(ax, ay);
    if (major < 2 || out == nullptr)
        return 0;
    const int count = static_cast<int>(std::min<int64_t>(major + 1, kSampleLineLimit));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = ax >= ay;
    int64_t x = p.x, y = p.y, error = major / 2;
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

}  // namespace

int SampleLineLimited(int x0, int y0, int x1, int y1, uint8_t* out)
{
    const WorkingImage& image = CurrentImage();
    const Point p{x0, y0}, q{x1, y1};
    // A line inside the image (the common case) needs no test per point.
    if (UseHand(kHandLineGather) && image.pixels != nullptr && out != nullptr && image.width <= BARVEX_MAX_IMAGE_SIDE &&
        InsideImage(image, p) && InsideImage(image, q))
        return SampleLineInside(image, p, q, out);
    return SampleLineClipped(image, p, q, out);
}

int LineEdgeEnergy(Point p, Point q, int t)
{
    const WorkingImage& image = CurrentImage();
    if (image.pixels == nullptr)
        return 0;
    // The samples first, then their runs: a walk and a run test interleaved
    // cost more per point than the two loops apart.
    uint8_t samples[kSampleLineLimit + 16];  // room for the runs' last sixteen-byte read
    const int n = SampleLineLimited(p.x, p.y, q.x, q.y, samples);
    return n < 2 || t > 255 ? 0 : ProfileEnergy(samples, n, t);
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
