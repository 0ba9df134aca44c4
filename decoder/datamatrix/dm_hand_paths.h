// The hand-tuned paths of the Data Matrix reader that the real pictures'
// median time needs, each with a plain path beside it that gives the same
// results: tests run both, and the benchmark weighs what each one saves.
#pragma once
#include <cstdint>

namespace barvex {

enum DmHandPath : uint32_t {
    kHandEnergy = 1,       // edge energy along a line turn by turn from bit masks (SSE2)
    kHandWindowMasks = 2,  // window edges from bit masks (SSE2)
    kHandLineGather = 4,   // line samples gathered along cached walk offsets
    kHandAll = 7,
};

// The paths taken; every hand path unless a test or the benchmark says otherwise.
inline uint32_t gDmHandPaths = kHandAll;

inline bool UseHand(DmHandPath path)
{
    return (gDmHandPaths & path) != 0;
}

}  // namespace barvex
