// The caller's picture at twice its size, for the last search on a small
// picture: modules of 2 px become 4 px, and edges that the working copy's
// smoothing had merged stand apart again.
#include "dm_enlarge.h"

#include <algorithm>

namespace barvex {

void EnlargeTwice(const uint8_t* pixels, int width, int height, uint8_t* out)
{
    const int outWidth = 2 * width;
    // Output pixel 2i + k lies a quarter pixel from source pixel i, towards
    // i - 1 (k 0) or i + 1 (k 1): it weighs i by 3/4 and that neighbour by
    // 1/4 along each axis (bilinear), the picture's edge repeated.
    for (int y = 0; y < 2 * height; ++y) {
        const int sy = y / 2, ny = std::clamp(y % 2 ? sy + 1 : sy - 1, 0, height - 1);
        const uint8_t* near = pixels + static_cast<int64_t>(sy) * width;
        const uint8_t* far = pixels + static_cast<int64_t>(ny) * width;
        uint8_t* row = out + static_cast<int64_t>(y) * outWidth;
        for (int x = 0; x < outWidth; ++x) {
            const int sx = x / 2, nx = std::clamp(x % 2 ? sx + 1 : sx - 1, 0, width - 1);
            row[x] = static_cast<uint8_t>((9 * near[sx] + 3 * near[nx] + 3 * far[sx] + far[nx] + 8) >> 4);
        }
    }
}

}  // namespace barvex
