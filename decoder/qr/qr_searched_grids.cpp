#include "qr_searched_grids.h"

#include <algorithm>

namespace barvex {

namespace {

// A grid and its transpose search alike: the lesser of the two stands for both.
std::vector<uint8_t> orientationFreeKey(const uint8_t* bits, int size)
{
    const size_t cells = size_t(size) * size;
    std::vector<uint8_t> grid(cells), transposed(cells);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            const uint8_t bit = bits[r * size + c] & 1;
            grid[r * size + c] = bit;
            transposed[c * size + r] = bit;
        }
    return std::min(grid, transposed);
}

}  // namespace

bool SearchedGrids::holds(const uint8_t* bits, int size) const
{
    return !grids_.empty() && grids_.count(orientationFreeKey(bits, size)) > 0;
}

void SearchedGrids::add(const uint8_t* bits, int size)
{
    grids_.insert(orientationFreeKey(bits, size));
}

}  // namespace barvex
