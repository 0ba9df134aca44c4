// The enlargement for the Data Matrix reader's last search against the
// plain bilinear weights, on widths around the vector unit's eight columns
// (where its steps and the scalar rest meet) and on the smallest pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "datamatrix/dm_enlarge.h"

namespace {

// Output pixel (x, y) lies a quarter pixel from source (x / 2, y / 2)
// towards its neighbour on the side of x % 2 and y % 2: weights 9, 3, 3, 1
// out of 16, the edge repeated.
uint8_t Bilinear(const std::vector<uint8_t>& in, int width, int height, int x, int y)
{
    const int sx = x / 2, sy = y / 2;
    const int nx = std::clamp(x % 2 ? sx + 1 : sx - 1, 0, width - 1);
    const int ny = std::clamp(y % 2 ? sy + 1 : sy - 1, 0, height - 1);
    const auto at = [&](int px, int py) { return int{in[py * width + px]}; };
    return static_cast<uint8_t>((9 * at(sx, sy) + 3 * at(nx, sy) + 3 * at(sx, ny) + at(nx, ny) + 8) >> 4);
}

}  // namespace

TEST(DataMatrixEnlarge, EveryPixelHasTheBilinearWeights)
{
    std::mt19937 rng(17);
    for (int width : {1, 2, 7, 8, 9, 16, 17, 25})
        for (int height : {1, 2, 3}) {
            std::vector<uint8_t> in(static_cast<size_t>(width) * height);
            for (uint8_t& v : in)
                v = static_cast<uint8_t>(rng());
            in[0] = 255;  // the largest sums round into the top of the byte
            std::vector<uint8_t> out(4 * in.size());
            barvex::EnlargeTwice(in.data(), width, height, out.data());
            for (int y = 0; y < 2 * height; ++y)
                for (int x = 0; x < 2 * width; ++x)
                    ASSERT_EQ(out[y * 2 * width + x], Bilinear(in, width, height, x, y))
                        << width << "x" << height << " at " << x << "," << y;
        }
}
