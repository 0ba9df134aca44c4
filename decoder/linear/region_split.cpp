// The final pass over the candidate list: a candidate with an outstanding
// gap between two groups of bars is split there into two.
#include <algorithm>
#include <cstring>

#include "image.h"
#include "locator_internal.h"
#include "primitives.h"

namespace barvex {
namespace {

constexpr int kSplitSamples = 1280;
constexpr int kSplitEdges = 128;

// Index of the largest gap from index 5 on, between consecutive edges (the first wins).
int LargestGap(const int32_t* edges, int n)
{
    int best = -1;
    for (int l = 5; l + 1 < n; ++l)
        if (best < 0 || edges[l + 1] - edges[l] > edges[best + 1] - edges[best])
            best = l;
    return best;
}

bool Outstanding(const int32_t* e, int n, int h)
{
    const int gaps = n - 1;
    if (!(1 < h && h < gaps - 1))
        return false;
    const float gap = static_cast<float>(e[h + 1] - e[h]);
    return gap > 5.0f * static_cast<float>(e[h] - e[h - 1]) && gap > 5.0f * static_cast<float>(e[h + 2] - e[h + 1]);
}

// One or two quads: the candidate, or its halves either side of the gap.
int SplitAtGap(const SymbolQuad& q, SymbolQuad* out)
{
    out[0] = q;
    const WorkingImage& image = CurrentImage();
    uint8_t samples[kSplitSamples];
    int32_t falling[kSplitEdges], rising[kSplitEdges];
    const Point left = Midpoint(q.p[0], q.p[2]), right = Midpoint(q.p[1], q.p[3]);
    const int n = SampleLine(image, left, right, samples, kSplitSamples);
    const int nf = FindFallingEdges(samples, n, 204, 6, falling, kSplitEdges);
    const int nr = FindRisingEdges(samples, n, 204, 6, rising, kSplitEdges);
    if (nf < 20 || nr < 20)
        return 1;
    const int h = LargestGap(falling, nf), t = LargestGap(rising, nr);
    if (h < 0 || t < 0 || !Outstanding(falling, nf, h) || !Outstanding(rising, nr, t))
        return 1;
    const Point a = MoveTowards(q.p[0], q.p[1], falling[h] >> 4), b = MoveTowards(q.p[0], q.p[1], falling[h + 1] >> 4);
    const Point c = MoveTowards(q.p[2], q.p[3], rising[t] >> 4), d = MoveTowards(q.p[2], q.p[3], rising[t + 1] >> 4);
    const Point top = Midpoint(a, b), bottom = Midpoint(c, d);
    out[0] = SymbolQuad{{q.p[0], top, q.p[2], bottom}};
    out[1] = SymbolQuad{{top, q.p[1], bottom, q.p[3]}};
    return 2;
}

}  // namespace

int SplitAndRefineCandidates(const uint8_t* kinds, uint8_t* outKinds)
{
    LinearCandidateList& list = Candidates();
    SymbolQuad quads[kMaxLinearRegions];
    int n = 0;
    for (int i = 0; i < list.count; ++i) {
        if (n + 2 >= kMaxLinearRegions)
            break;
        const int made = SplitAtGap(list.quads[i], quads + n);
        for (int k = 0; k < made; ++k)
            outKinds[n + k] = kinds[i];
        n += made;
    }
    std::copy(quads, quads + n, list.quads);
    list.count = n;
    return n;
}

}  // namespace barvex
