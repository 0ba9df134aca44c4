#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image.h"

namespace barvex {

namespace {

constexpr int kSmoothChunk = 2048;
constexpr int kSmoothBlock = 32;

// One chunk of a row into separate storage, in blocks of a fixed count so
// the compiler turns them into vector code.
void SmoothChunk(const uint8_t* __restrict row, const uint8_t* __restrict below, uint8_t* __restrict out, int n)
{
    int x = 0;
    for (; x + kSmoothBlock <= n; x += kSmoothBlock)
        for (int i = 0; i < kSmoothBlock; ++i)
            out[x + i] = static_cast<uint8_t>((static_cast<uint16_t>(row[x + i]) + row[x + i + 1] + below[x + i]) / 3);
    for (; x < n; ++x)
        out[x] = static_cast<uint8_t>((static_cast<unsigned>(row[x]) + row[x + 1] + below[x]) / 3);
}

}  // namespace

void SmoothImage3Point(uint8_t* image, int width, int height)
{
    if (image == nullptr || width < 2 || height < 2)
        return;
    // Row by row, left to right: the right neighbour and the row below are
    // still unchanged when a pixel is replaced. A chunk is computed from the
    // old values (the first pixel after it included) and then written back.
    uint8_t chunk[kSmoothChunk];
    for (int r = 0; r + 1 < height; ++r) {
        uint8_t* row = image + static_cast<size_t>(r) * width;
        const uint8_t* below = row + width;
        for (int x0 = 0; x0 + 1 < width; x0 += kSmoothChunk) {
            const int n = std::min(kSmoothChunk, width - 1 - x0);
            SmoothChunk(row + x0, below + x0, chunk, n);
            std::memcpy(row + x0, chunk, static_cast<size_t>(n));
        }
    }
}

void SmoothImage5x5(uint8_t* image, int width, int height)
{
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
