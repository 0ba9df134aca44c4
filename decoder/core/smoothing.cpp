#include <cstdlib>
#include <cstring>
#include <vector>

#include "image.h"

namespace barvex {

void SmoothImage3Point(uint8_t* image, int width, int height) {
    if (image == nullptr || width < 2 || height < 2)
        return;
    // Row by row, left to right: the right neighbour and the row below are
    // still unchanged when a pixel is replaced.
    for (int r = 0; r + 1 < height; ++r) {
        uint8_t* row = image + static_cast<size_t>(r) * width;
        const uint8_t* below = row + width;
        for (int x = 0; x + 1 < width; ++x)
            row[x] = static_cast<uint8_t>((row[x] + row[x + 1] + below[x]) / 3);
    }
}

void SmoothImage5x5(uint8_t* image, int width, int height) {
    if (image == nullptr || width <= 0 || height <= 0)
        return;
    const size_t size = static_cast<size_t>(width) * height;
    // Without the temporary the image stays as it is; the decode goes on.
    uint8_t* smoothed = static_cast<uint8_t*>(std::calloc(size, 1));
    if (smoothed == nullptr)
        return;
    if (width >= 5 && height >= 5) {
        // Column sums over five rows, slid down the image; exact integer sums.
        std::vector<int32_t> column(width, 0);
        for (int r = 0; r < 5; ++r)
            for (int x = 0; x < width; ++x)
                column[x] += image[static_cast<size_t>(r) * width + x];
        for (int y = 2; y <= height - 3; ++y) {
            if (y > 2) {
                const uint8_t* out = image + static_cast<size_t>(y - 3) * width;
                const uint8_t* in = image + static_cast<size_t>(y + 2) * width;
                for (int x = 0; x < width; ++x)
                    column[x] += in[x] - out[x];
            }
            int32_t sum = column[0] + column[1] + column[2] + column[3] + column[4];
            uint8_t* dst = smoothed + static_cast<size_t>(y) * width;
            for (int x = 2; x <= width - 3; ++x) {
                if (x > 2)
                    sum += column[x + 2] - column[x - 3];
                dst[x] = static_cast<uint8_t>(sum / 25);
            }
        }
    }
    std::memcpy(image, smoothed, size);
    std::free(smoothed);
}

}  // namespace barvex
