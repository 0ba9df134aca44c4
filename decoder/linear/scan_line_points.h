#ifndef BARVEX_SCAN_LINE_POINTS_H
#define BARVEX_SCAN_LINE_POINTS_H

#include <cstdint>

namespace barvex {

// The points of a scan line, `count` of them from `from` to `to` (both in
// sixteenths of a pixel): point i is from + (to - from) * i / (count - 1),
// the quotient truncated towards zero, each coordinate clamped to
// [0, xMax] and [0, yMax]. Handed out a chunk at a time.
class ScanLinePoints {
public:
    ScanLinePoints(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int count, int32_t xMax, int32_t yMax);

    // The next n points into xs and ys, which hold n rounded up to a
    // multiple of four; n is a multiple of four except for the last chunk.
    void next(int n, int32_t* xs, int32_t* ys);

private:
    // One coordinate as four lanes a step apart, stepped four at a time by
    // whole and remainder parts: no division per point.
    struct Axis {
        int32_t from, sign, limit;
        int32_t whole[4], part[4];  // |delta| * i / steps and its remainder, per lane
        int32_t wholeStep, partStep, steps;
    };
    static Axis MakeAxis(int32_t from, int32_t to, int64_t steps, int32_t limit);
    static void Next(Axis& a, int n, int32_t* out);

    Axis x_, y_;
};

}  // namespace barvex

#endif
