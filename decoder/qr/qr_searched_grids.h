// The module grids whose mask and level search found nothing during one
// decode. The same candidate often comes back: the stage reads the picture a
// second time unsmoothed, and a quarter turn of a grid is the transpose of
// its flipped rows. A grid that failed once fails again, in either
// orientation, since the search tries both.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace barvex {

class SearchedGrids {
public:
    void clear() { grids_.clear(); }
    // bits: size x size modules, row by row, bit 0 the module's value.
    bool holds(const uint8_t* bits, int size) const;
    void add(const uint8_t* bits, int size);

private:
    std::set<std::vector<uint8_t>> grids_;
};

}  // namespace barvex
