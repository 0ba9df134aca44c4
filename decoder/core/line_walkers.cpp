/*
 * Turns a line between two points into a row of grey values or a list of points. The whole-pixel
 * walkers share one stepping class: an entry function checks its arguments, derives a count from
 * the span and a cap, then alternates stepping and reading. They differ in which end points they
 * include, what an outside pixel yields, and whether the image is an argument or comes from
 * CurrentSampler. The subpixel walker does its own stepping in sixteenths of a pixel. The result
 * is the number of entries written, 0 when the request is refused.
 */
#include <algorithm>
#include <cstdlib>

#include "primitives.h"

namespace barvex {
namespace {

// Integer Bresenham walk from a to b. The minor axis steps once the error
// passes half a pixel (error starts at half the major span), the same rule in
// every walker, so points on equal segments always agree.
class Bresenham {
public:
    Bresenham(Point a, Point b) : p_(a)
    {
        // Widened before subtracting, because two int32 coordinates can differ by more than an
        // int32 holds.
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        sx_ = dx < 0 ? -1 : 1;
        sy_ = dy < 0 ? -1 : 1;
        const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        // A tie goes to x; on a 45 degree line minor equals major, so each step moves both axes.
        xMajor_ = ax >= ay;
        major_ = xMajor_ ? ax : ay;
        minor_ = xMajor_ ? ay : ax;
        error_ = major_ / 2;
    }
    int64_t span() const { return major_; }
    Point point() const { return p_; }
    // Since minor_ is at most major_, one correction brings error_ back to zero or above. From
    // (0,0) to (5,2) the error starts at 2 and the walk visits (1,0), (2,1), (3,1), (4,2), (5,2).
    // There is no end check: callers bound the steps by span(), and on a zero-length line a step
    // would still move x.
    void step()
    {
        if (xMajor_)
            p_.x += sx_;
        else
            p_.y += sy_;
        error_ -= minor_;
        if (error_ < 0) {
            error_ += major_;
            if (xMajor_)
                p_.y += sy_;
            else
                p_.x += sx_;
        }
    }

private:
    Point p_;
    int32_t sx_, sy_;
    bool xMajor_;
    int64_t major_, minor_, error_;
};

bool Inside(const WorkingImage& image, Point p)
{
    // A null pixel buffer counts as outside everywhere, so the callers get their fill value
    // instead of reading through null.
    return image.pixels != nullptr && p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height;
}

int Pixel(const WorkingImage& image, Point p)
{
    return image.pixels[static_cast<int64_t>(p.y) * image.width + p.x];
}

int Limit(int64_t wanted, int64_t cap)
{
    // A negative length or span becomes 0, which makes the callers' loops do nothing.
    return static_cast<int>(std::max<int64_t>(0, std::min(wanted, cap)));
}

// Samples the interior points of a-b (the steps after a, before b); outside is 255.
int InteriorSamples(const WorkingImage& image, Point a, Point b, uint8_t* out, int len, int invert, int32_t* xs,
                    int32_t* ys)
{
    Bresenham walk(a, b);
    // Coincident ends give a span of 0 and so -1 here, which Limit turns into no samples.
    const int count = Limit(walk.span() - 1, len);
    for (int k = 0; k < count; ++k) {
        walk.step();
        const Point p = walk.point();
        int v = Inside(image, p) ? Pixel(image, p) : 255;
        // Applied after the outside value is chosen, so an outside pixel reads 0 when inverted.
        if (invert)
            v = 255 - v;
        out[k] = static_cast<uint8_t>(v);
        // xs and ys go together: only xs is tested. Coordinates are stored for outside pixels too.
        if (xs != nullptr) {
            xs[k] = p.x;
            ys[k] = p.y;
        }
    }
    return count;
}

// Samples from a through b; outside is 128 for the first point, the previous sample later.
int SampleSpan(const WorkingImage& image, Point a, Point b, uint8_t* out, int count)
{
    Bresenham walk(a, b);
    int previous = 128;
    for (int k = 0; k < count; ++k) {
        // The first sample is the start point itself, so count samples take count - 1 steps.
        if (k > 0)
            walk.step();
        const Point p = walk.point();
        previous = Inside(image, p) ? Pixel(image, p) : previous;
        out[k] = static_cast<uint8_t>(previous);
    }
    return count;
}

}  // namespace

int SampleLine(const WorkingImage& image, Point a, Point b, uint8_t* out, int len)
{
    const int64_t span = Bresenham(a, b).span();
    if (out == nullptr || span < 2)
        return 0;
    // span + 1 counts both end points; a smaller len cuts samples off at the b end.
    return SampleSpan(image, a, b, out, Limit(span + 1, len));
}

int SampleLineAscending(const WorkingImage& image, Point a, Point b, uint8_t* out)
{
    if (out == nullptr)
        return 0;
    const bool xMajor = std::llabs(int64_t{b.x} - a.x) >= std::llabs(int64_t{b.y} - a.y);
    // Starting at the end with the smaller major coordinate gives the same samples for a-b and
    // b-a. A line from (9,0) to (2,3) is walked from (2,3) and yields 8 samples.
    const bool swap = xMajor ? b.x < a.x : b.y < a.y;
    const Point from = swap ? b : a, to = swap ? a : b;
    const int64_t span = Bresenham(from, to).span();
    // out must hold min(span + 1, image.width) bytes, for steep lines as well. Coincident ends
    // yield one sample.
    return SampleSpan(image, from, to, out, Limit(span + 1, image.width));
}

int SampleLineWithPolarity(const WorkingImage& image, Point a, Point b, uint8_t* out, int len, int invert)
{
    if (out == nullptr)
        return 0;
    return InteriorSamples(image, a, b, out, len, invert, nullptr, nullptr);
}

int SampleLineWithCoords(const WorkingImage& image, Point a, Point b, uint8_t* out, int32_t* xs, int32_t* ys)
{
    if (out == nullptr || xs == nullptr || ys == nullptr)
        return 0;
    return InteriorSamples(image, a, b, out, kSampleLineWithCoordsMax, 0, xs, ys);
}

int TraceLinePoints(Point a, Point b, Point* points)
{
    Bresenham walk(a, b);
    if (points == nullptr || walk.span() < 2)
        return 0;
    const int count = Limit(walk.span() + 1, kTraceLinePointsMax);
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            walk.step();
        points[k] = walk.point();
    }
    return count;
}

int SamplePixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* out, int len)
{
    const ImageSampler& s = CurrentSampler();
    const auto inside = [&s](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; };
    // Both ends must be inside; the walk stays within the box they span, so the loop below needs
    // no check per pixel.
    if (out == nullptr || s.image == nullptr || !inside(x0, y0) || !inside(x1, y1))
        return 0;
    Bresenham walk(Point{x0, y0}, Point{x1, y1});
    // span, not span + 1: the end point is left out.
    const int count = Limit(walk.span(), len);
    if (count <= 1)
        return 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            walk.step();
        const Point p = walk.point();
        out[k] = s.image[static_cast<int64_t>(p.y) * s.width + p.x];
    }
    return count;
}

int SampleSubpixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t* out, int len)
{
    const ImageSampler& s = CurrentSampler();
    const int64_t limitX = int64_t{16} * s.width, limitY = int64_t{16} * s.height;
    const auto inside = [&](int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < limitX && y < limitY; };
    if (out == nullptr || !inside(x0, y0) || !inside(x1, y1))
        return 0;
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t major = std::llabs(dx) > std::llabs(dy) ? dx : dy;
    const int64_t m = std::llabs(major);
    if (m == 0)
        return 0;
    // m is in sixteenths, so this is one sample for each whole pixel of the major axis.
    const int count = Limit(m >> 4, len);
    // The quotients below are over 2m, so starting at m adds half a unit and 32 * dx per sample
    // advances 16 dx / m. From x0 = 8 to x1 = 72 on one row, m is 64 and the four samples fall at
    // 8, 24, 40 and 56.
    int64_t ax = dx > 0 ? m : -m;
    int64_t ay = ax;
    for (int k = 0; k < count; ++k) {
        const int64_t x = x0 + ax / (2 * m), y = y0 + ay / (2 * m);
        out[k] = static_cast<uint8_t>(SamplePoint(static_cast<int32_t>(x), static_cast<int32_t>(y), 128));
        ax += 32 * dx;
        ay += 32 * dy;
    }
    return count;
}

}  // namespace barvex
