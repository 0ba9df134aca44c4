// From two grey profiles laid 2 pixels apart across a barcode to one list of
// element edges: edges with their amplitude, the cross-check of the two
// lines, pairing, the alternating merge, the usable span and the weak-element
// clean-up. Positions are sixteenths of a sample, sample k centred at 16k + 8.
#pragma once
#include <cstdint>

namespace barvex {

constexpr int kMaxLineEdges = 600;

struct EdgeList {
    int32_t position[kMaxLineEdges];
    int32_t amplitude[kMaxLineEdges];
    int count;
};

// Monotonic runs whose grey step is at least minStep and relFactor/1024 of
// the brighter end, at the crossing of their middle level. The profile's
// dark-to-light runs go to rising, light-to-dark ones to falling.
void FindEdgesWithAmplitude(const uint8_t* samples, int n, int relFactor, int minStep, EdgeList& rising,
                            EdgeList& falling);

// At least four falling edges of A lie where B has them too, in step.
bool AlignEdgeLists(const EdgeList& a, const EdgeList& b);

// Keeps the edges of a that b confirms within maxDistance, at the mean of the two positions.
void PairEdges(EdgeList& a, const EdgeList& b, int maxDistance);

// Alternating edges beginning with a falling one (the leading edge of a
// bar); of neighbours of one polarity the strongest stays. Even indices are falling.
void MergeEdges(const EdgeList& rising, const EdgeList& falling, EdgeList& merged);

// From the first strong falling edge to the last strong rising one; false when none.
bool FindUsableSpan(EdgeList& edges);

// Merges faint elements into their neighbours and drops long runs of faint bars.
void DropWeakEdges(EdgeList& edges);

}  // namespace barvex
