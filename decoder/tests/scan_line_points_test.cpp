#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "linear/scan_line_points.h"

using barvex::ScanLinePoints;

namespace {

// Point i as a division would give it: the quotient truncated towards zero.
int32_t Expected(int32_t from, int32_t to, int i, int count, int32_t limit)
{
    const int64_t steps = std::max(1, count - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(from + (int64_t{to} - from) * i / steps, 0, limit));
}

TEST(ScanLinePoints, EveryPointIsTheTruncatedQuotientClampedToThePicture)
{
    const struct {
        int32_t x0, y0, x1, y1;
        int count;
        int chunk;
    } lines[] = {
        {8, 8, 3832, 8, 1040, 256},         // along a row, falling remainders carry
        {3832, 1000, 8, 24, 1040, 256},     // backwards and a little down: truncation towards zero
        {100, 5000, 107, -40, 333, 256},    // steep, leaves the picture at the top
        {-400, -50, 5000, 900, 97, 16},     // starts outside, small chunks, a count not a multiple of 4
        {1600, 1600, 1600, 1600, 7, 256},   // one point repeated
        {0, 0, 16 * 300, 16 * 20, 1, 256},  // a single point
        {0, 0, 5, 3, 2560, 256},            // far more points than sixteenths
    };
    const int32_t xMax = 16 * 239, yMax = 16 * 239;
    for (const auto& l : lines) {
        ScanLinePoints points(l.x0, l.y0, l.x1, l.y1, l.count, xMax, yMax);
        std::vector<int32_t> xs(static_cast<size_t>(l.chunk) + 3), ys(xs.size());
        for (int done = 0; done < l.count; done += l.chunk) {
            const int n = std::min(l.chunk, l.count - done);
            points.next(n, xs.data(), ys.data());
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(xs[k], Expected(l.x0, l.x1, done + k, l.count, xMax)) << "point " << done + k;
                ASSERT_EQ(ys[k], Expected(l.y0, l.y1, done + k, l.count, yMax)) << "point " << done + k;
            }
        }
    }
}

}  // namespace
