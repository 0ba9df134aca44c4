// The hand-tuned paths of the Data Matrix reader that the real pictures'
// median time needs, each with a plain path beside it that gives the same
// results: tests run both, and the benchmark weighs what each one saves.
#pragma once
#include <cstdint>

#include "dm_state.h"

namespace barvex {

enum DmHandPath : uint32_t {
    kHandEnergy = 1,       // edge energy along a line turn by turn from bit masks (SSE2)
    kHandWindowMasks = 2,  // window edges from bit masks (SSE2)
    kHandLineGather = 4,   // line samples gathered along cached walk offsets
    kHandAll = 7,
};

// The paths taken are the reader's state: decConnect takes every hand path;
// a test or the benchmark may choose others after it.
inline void SetDmHandPaths(uint32_t paths)
{
    DmState().handPaths = paths & kHandAll;
}

inline bool UseHand(DmHandPath path)
{
    return (DmState().handPaths & path) != 0;
}

}  // namespace barvex
