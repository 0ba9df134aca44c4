// Modules per data region, counted on the two dashed borders of the region
// at the L's corner, compared with each other and snapped to the region sizes
// that Data Matrix symbols have.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dm_locate.h"
#include "dm_state.h"
#include "primitives.h"

namespace barvex {
namespace {

constexpr int kVoteBins = 100;
constexpr int kMaxRunEdges = 150;

int MinimumVotes(int sizeClass)
{
    switch (sizeClass) {
        case -1:
            return 8;
        case 0:
            return 9;
        case 1:
            return 10;
        case 6:
            return 20;
        default:
            return 16;
    }
}

// Lines 0, 1 and 2 px inside the border, summed and scaled to 0..255. Where
// the expected module is under 2.5 px the third line would lie in the next
// row of modules, and only the first two are taken.
int SampleBorderProfile(Point a, Point b, Point innerA, Point innerB, int expectedModules, uint8_t* profile)
{
    DataMatrixState& st = DmState();
    const WorkingImage& image = CurrentImage();
    const int span = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    const int lines = expectedModules > 0 && 2 * span < 5 * expectedModules ? 2 : 3;
    int n = 0;
    for (int k = 0; k < lines; ++k) {
        const int count =
            SampleLineAscending(image, MoveAlong(a, innerA, k), MoveAlong(b, innerB, k), st.profileLines[k]);
        n = k == 0 ? count : std::min(n, count);
    }
    if (n <= 0)
        return -1;
    int32_t largest = 0;
    for (int i = 0; i < n; ++i) {
        st.profileSums[i] = 0;
        for (int k = 0; k < lines; ++k)
            st.profileSums[i] += st.profileLines[k][i];
        largest = std::max(largest, st.profileSums[i]);
    }
    if (largest == 0)
        return -1;
    for (int i = 0; i < n; ++i)
        profile[i] = static_cast<uint8_t>(st.profileSums[i] * 255 / largest);
    return n;
}

// Positions (tenths of a sample) of strictly monotone runs of the kind that
// change by at least t. The kind is a template argument: the scan's inner
// loop tests one comparison.
template <bool Rising>
int RunEdgePositionsOfKind(const uint8_t* p, int n, int32_t* positions, int t)
{
    auto moves = [p](int i) { return Rising ? p[i + 1] > p[i] : p[i + 1] < p[i]; };
    int count = 0, i = 0;
    while (i < n - 1 && count < kMaxRunEdges) {
        if (!moves(i)) {
            ++i;
            continue;
        }
        int j = i;
        int64_t total = 0, moment = 0;
        while (j + 1 < n && moves(j)) {
            const int change = Rising ? p[j + 1] - p[j] : p[j] - p[j + 1];
            total += change;
            moment += int64_t{change} * j;
            ++j;
        }
        if (total >= t)
            positions[count++] = static_cast<int32_t>(10 * moment / total + 5);
        i = j;
    }
    return count;
}

int RunEdgePositions(const uint8_t* p, int n, int32_t* positions, int t, bool rising)
{
    return rising ? RunEdgePositionsOfKind<true>(p, n, positions, t)
                  : RunEdgePositionsOfKind<false>(p, n, positions, t);
}

// Counts from 7 up are kept: the 8-module short side of the smallest
// rectangles, sampled corner to corner over a pixel less than its length,
// comes out at 7.7 modules when they are 2 px wide; the size snap takes 7 to 8.
void VoteModuleCounts(const int32_t* p, int count, int n, int32_t* votes)
{
    for (int g = 1; g <= 5; ++g)
        for (int j = g; j < count; ++j) {
            const int64_t d = int64_t{p[j]} - p[j - g];
            if (d == 0)
                return;
            const int64_t estimate = (24 * d + 2000LL * g * n) / (100 * d);
            if (estimate >= 7 && estimate <= 89)
                ++votes[estimate];
        }
}

int CountWithThreshold(const uint8_t* profile, int n, int t, int* count)
{
    DataMatrixState& st = DmState();
    int32_t votes[kVoteBins] = {};
    int32_t* positions = st.edges;
    int m = RunEdgePositions(profile, n, positions, t, true);
    VoteModuleCounts(positions, m, n, votes);
    m = RunEdgePositions(profile, n, positions, t, false);
    VoteModuleCounts(positions, m, n, votes);
    int best = 0;
    for (int b = 1; b < kVoteBins; ++b)
        if (votes[b] > votes[best])
            best = b;
    const int chosenVotes = votes[best];
    if (best > 26 && best % 2 == 0 && best + 1 < kVoteBins) {
        if (votes[best - 1] > votes[best + 1] && 2 * votes[best - 1] > votes[best])
            best -= 1;
        else if (votes[best + 1] > votes[best - 1] && 2 * votes[best + 1] > votes[best])
            best += 1;
    }
    *count = best;
    return chosenVotes;
}

}  // namespace

int CountBorderModules(const uint8_t* profile, int n, int* count)
{
    // The fourth largest monotone run sets the edge threshold.
    int largest[4] = {0, 0, 0, 0};
    int i = 0;
    while (i < n - 1) {
        if (profile[i + 1] == profile[i]) {
            ++i;
            continue;
        }
        const bool up = profile[i + 1] > profile[i];
        int j = i + 1;
        while (j + 1 < n && (up ? profile[j + 1] > profile[j] : profile[j + 1] < profile[j]))
            ++j;
        int size = std::abs(profile[j] - profile[i]);
        for (int k = 0; k < 4; ++k)
            if (size > largest[k])
                std::swap(size, largest[k]);
        i = j;
    }
    if (largest[3] == 0)
        return 0;
    int t = std::max(largest[3] / 4, DmState().edgeFloor);
    int votes = CountWithThreshold(profile, n, t, count);
    if (2 * votes < *count && t > 15) {
        t = t * 4 / 3;
        votes = CountWithThreshold(profile, n, t, count);
    }
    return votes;
}

int DecideRegionSize(int vr, int vc, int r, int c, int sizeClass, int minimum, int* rows, int* cols)
{
    *rows = *cols = vr & 255;
    if (2 * vr < minimum || vc + vr + 10 < 2 * std::min(r, c))
        return 0;
    int o = c != 0 ? c : r;
    if (sizeClass > 0 && r != o) {
        const bool takeO = ((o & 1) && (r & 1) && vc >= vr) || (!(o & 1) && ((r & 1) || vc >= vr));
        if (takeO)
            r = o;
        else
            o = r;
    }
    if (vc + vr + 1 < r + o && vc + vr < 30)
        return 0;
    if (sizeClass == 0 && vr > 15 && vc > 15 && std::abs(r - o) == 1) {
        const int even = (r & 1) ? o : r;
        r = o = even;
    }
    *rows = r;
    *cols = o;
    return 1;
}

namespace {

bool Near(int v, int target, int within)
{
    return std::abs(v - target) <= within;
}

// Square classes: both sides to one value. 0, or -2 when it fits no symbol.
int SnapSquare(int& r, int& c, int k)
{
    if (std::abs(r - c) == 3 && k > 0)
        r = c = std::max(r, c);
    if (k > 1) {
        int v;
        if (!(r & 1))
            v = !(c & 1) ? std::max(r, c) : r;
        else if (c & 1)
            v = r == c ? r + 1 : (((r + c) / 2 + 1) & ~1);
        else
            v = c;
        r = c = v;
        const bool fits = k == 6 ? (v >= 18 && v <= 22) : (v >= 14 && v <= 24);
        return fits ? 0 : -2;
    }
    if (k == 1) {
        // One-region squares have even sides; the same odd count on both
        // is one short (a border edge missed, or a span a pixel short).
        if (r == c && (r & 1) && r < 24)
            r = c = r + 1;
        else if (r <= 24 && c <= 24)
            r = c = std::max(r, c);
        else if (r & 1)
            c = r;
        else
            r = c = (c & 1) ? c : (r + c) / 2 + 1;
    }
    return 0;
}

}  // namespace

int SnapRegionSize(DataMatrixGeometry& g)
{
    int r = g.regionRows - 2, c = g.regionCols - 2;
    int k = g.sizeClass;
    if (std::abs(r - c) < 4 && k > 0) {
        const int code = SnapSquare(r, c, k);
        if (code != 0)
            return code;
    } else if (k > 0) {
        return -2;
    }
    if (k == 0) {
        if (Near(r, 6, 2)) {
            if (!Near(c, 16, 2))
                return Near(c, 28, 2) ? -1 : -2;
            r = 6;
            c = 16;
        } else if (!Near(r, 10, 2)) {
            if (Near(r, 14, 2))
                return -1;
            if (r != c)
                return -2;
            k = g.sizeClass = 1;
        } else {
            if (!Near(c, 24, 1))
                return Near(c, 32, 2) ? -1 : -2;
            r = 10;
            c = 24;
        }
    } else if (k == -1) {
        if (Near(r, 6, 2)) {
            if (!Near(c, 14, 2))
                return -2;
            r = 6;
            c = 14;
        } else if (!Near(r, 10, 2)) {
            if (!Near(r, 14, 2))
                return -2;
            if (Near(c, 16, 2))
                c = 16;
            else if (Near(c, 22, 2))
                c = 22;
            else
                return -2;
            r = 14;
        } else {
            if (!Near(c, 16, 2))
                return -2;
            r = 10;
            c = 16;
        }
    }
    g.regionRows = r;
    g.regionCols = c;
    if (k == -1) {
        g.regionsDown = 1;
        g.regionsAcross = 2;
        return 0;
    }
    if (k == 0) {
        g.regionsDown = g.regionsAcross = 1;
        return 0;
    }
    if (c < 7 || c > 47 || r < 7 || r > 47)
        return -1;
    g.regionsDown = g.regionsAcross = k;
    return 0;
}

int DetectRegionSize(DataMatrixGeometry& g)
{
    DataMatrixState& st = DmState();
    const int D = g.regionsDown;
    const Point TL = g.lattice[D - 1][0], TR = g.lattice[D - 1][1], BL = g.lattice[D][0], BR = g.lattice[D][1];
    const int minimum = MinimumVotes(g.sizeClass);

    int columnCode = 0, vc = 0, cols = g.regionCols;
    int n = SampleBorderProfile(TL, TR, BL, BR, g.regionCols + 2, st.profile);
    if (n > 0)
        vc = CountBorderModules(st.profile, n, &cols);
    if (cols >= 50) {
        columnCode = -3;
        cols = 0;
    } else if (cols < 7 || 2 * vc < minimum) {
        columnCode = -2;
        cols = 0;
    }

    int vr = 0, rows = g.regionRows;
    n = SampleBorderProfile(TR, BR, TL, BL, g.regionRows + 2, st.profile);
    if (n > 0)
        vr = CountBorderModules(st.profile, n, &rows);
    const bool rowsValid = rows >= 7 && rows < 50 && 2 * vr >= minimum;
    if (!rowsValid) {
        if (columnCode == -2)
            return -5;
        if (columnCode == -3)
            return -3;
        // The rows take the column count, and with it its votes.
        rows = cols;
        vr = vc;
    }
    int newRows, newCols;
    DecideRegionSize(vr, vc, rows, cols, g.sizeClass, minimum, &newRows, &newCols);
    g.regionRows = newRows;
    g.regionCols = newCols;
    return SnapRegionSize(g);
}

}  // namespace barvex
