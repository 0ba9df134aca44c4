// The linear reader's module-level state in one place: what the symbology
// rows remember from line to line and decode to decode, what the locator and
// the driver work on for one pass, and the add-on marking flag of the options.
#pragma once
#include <cstdint>
#include <cstring>

#include "decoding_routines.h"
#include "locator_internal.h"

namespace barvex {

constexpr int kCode128VotePositions = 256;

// One position of the Code 128 voting table.
struct Code128Vote {
    uint8_t best, second;
    uint8_t bestCount, secondCount;
    uint8_t bestMarginal, secondMarginal;
};

struct Code128State {
    Code128Vote votes[kCode128VotePositions];
    int expectedCount;
    int checkValue;  // of the symbol being validated
};

struct TwoOfFiveState {
    RememberedRead interleaved;
    RememberedRead industrial;
};

struct EanRowState {
    RememberedRead remembered;
    bool addOnGuardSeen;
};

// The relative edge threshold of one location and whether the scan may go
// on (cleared when the segment budget runs out).
struct LocatorState {
    int32_t edgeContrast;
    int32_t keepScanning;
};

// What the pass keeps of the current read for the front end.
struct CurrentRead {
    int valid;
    int validatorId;
    int length;
};

// The caller's picture inside the image being read: the small-picture pass
// reads it inside a painted border, which is no part of it.
struct PictureBounds {
    int32_t x0, y0, x1, y1;  // x1, y1 exclusive
};

struct LinearState {
    // The rows' memories: kept across lines, regions and decodes until the
    // row's own reset (each row resets its part).
    Code128State code128;
    RememberedRead code93;
    RememberedRead codabar;
    TwoOfFiveState twoOfFive;
    EanRowState ean13, ean8, upcE;
    // One pass.
    LinearCandidateList candidates;
    SegmentTable segments;
    LocatorState locator;
    CurrentRead current;
    PictureBounds picture;
    // Line samples the region reads of this picture may still take, and
    // those their lines across the sides of regions with askew edges may.
    int64_t sampleBudget;
    int64_t acrossSidesBudget;
    // Set by the connection's option conversion; no reader consults it.
    int addOnMarking;
};

namespace detail {

// The one instance, as after loading the library.
inline LinearState g_linear = [] {
    LinearState s{};
    s.current.validatorId = 255;
    return s;
}();

}  // namespace detail

inline LinearState& LinearReaderState()
{
    return detail::g_linear;
}

// Everything as after loading the library: rows without memories, no
// regions or segments, no current read (validator id 255).
inline void ResetLinearState()
{
    std::memset(&detail::g_linear, 0, sizeof detail::g_linear);
    detail::g_linear.current.validatorId = 255;
}

}  // namespace barvex
