// The candidate regions of one linear pass, found by the locator and walked
// by the driver (which may append split-off parts while it walks).
#pragma once
#include <cstdint>

#include "geometry.h"

namespace barvex {

constexpr int kMaxLinearRegions = 150;
constexpr uint8_t kRegionRowScan = 1;     // bars standing upright, found along rows
constexpr uint8_t kRegionColumnScan = 2;  // bars lying flat, found down columns

struct LinearCandidateList {
    SymbolQuad quads[kMaxLinearRegions];
    int32_t count;
    uint8_t kinds[kMaxLinearRegions];
};

LinearCandidateList& Candidates();

// Appends the regions of the search rectangle (p0 top-left, p1 top-right, p2
// bottom-left, p3 bottom-right); returns the new count.
int LocateLinearRegions(const SymbolQuad& searchRectangle);

}  // namespace barvex
