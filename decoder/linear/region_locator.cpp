// The linear region locator: where bars may stand, from falling edges that
// repeat on two scan lines 4 pixels apart, followed along the bars into
// segments; a row scan for upright bars, then a column scan for flat ones.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "front_end.h"
#include "image.h"
#include "linear_state.h"
#include "locator_internal.h"
#include "primitives.h"
#include "work_pool.h"

namespace barvex {
namespace {

LocatorState& Locator()
{
    return LinearReaderState().locator;
}

constexpr int kLineEdges = 200;
// Grey steps the locator's edges must pass. Bars printed faint or under a
// gloss (a shiny can, a label under film) step less than the usual 50; when
// the usual step finds no region at all in a picture up to 1280 x 960 (a
// photograph of one product) the scan is made once more with the faint step.
// Pictures the usual step serves and full camera frames pay nothing for it.
constexpr int kEdgeStep = 50;
constexpr int kFaintEdgeStep = 15;
// Pixels between line pairs at least: 4 as a rule; the faint scan, which
// finds edges on far more lines, takes 8 (a symbol it is for has bars long
// enough to be crossed all the same) and costs less.
constexpr int kLineStep = 4;
constexpr int kFaintLineStep = 8;
constexpr int64_t kFaintScanMaxPixels = 1280 * 960;
constexpr int kMinLocatorBudget = 2560;  // what the lowest level gives
constexpr int64_t kPixelsPerBudget = 1600;

int EstimateImageContrast()
{
    const WorkingImage& image = CurrentImage();
    const int W = image.width, H = image.height, n = W / 4;
    const int lines[5][2] = {
        {3 * H / 8, W / 8}, {3 * H / 8, 5 * W / 8}, {5 * H / 8, W / 8}, {5 * H / 8, 5 * W / 8}, {H / 2, 3 * W / 8},
    };
    int result = 500;
    for (const auto& line : lines) {
        int contrast = 102;
        if (n > 0) {
            const uint8_t* row = image.pixels + static_cast<int64_t>(line[0]) * W + line[1];
            int sum = 0, maximum = 0;
            for (int k = 0; k < n; ++k) {
                sum += row[k];
                maximum = std::max<int>(maximum, row[k]);
            }
            if (maximum > 0)
                contrast = ((maximum - sum / n) * 1024) / maximum;
        }
        result = std::min(result, contrast);
    }
    return std::max(result, 102);
}

// One scan over the search rectangle: pairs of lines 4 apart, their matched
// falling edges followed into segments; the step across grows behind long segments.
int ScanForSegments(const ScanFrame& frame, const SymbolQuad& rect, SymbolQuad* out, int room, int minStep,
                    int minLineStep)
{
    int32_t* block[5];
    for (int k = 0; k < 5; ++k)
        block[k] = static_cast<int32_t*>(WorkPoolAlloc(kLineEdges * 4));
    void* blocks[5] = {block[0], block[1], block[2], block[3], block[4]};
    if (std::find(block, block + 5, nullptr) != block + 5) {
        WorkPoolFree(blocks, 5);
        return 0;
    }
    int32_t* listA = block[0];
    int32_t* listB = block[1];
    EdgePairMatcher m{70, kLineEdges, 4, 0, 0, listA, listB, block[2], 0, block[3], block[4], 0, 0, 0};
    if (Locator().edgeContrast > 312)
        Locator().edgeContrast = std::max(108, Locator().edgeContrast / 4 - 2);
    const int budgetHalf = LocatorBudget() / 2;
    const int start = frame.U(rect.p[0]);
    const int n = frame.columns ? rect.p[2].y - rect.p[0].y + 1 : rect.p[1].x - rect.p[0].x + 1;
    const int end = frame.columns ? rect.p[1].x : rect.p[2].y;
    int measure = 0;
    const SegmentTable& table = Segments();
    PackSegmentKeys(Segments());
    for (int v = frame.V(rect.p[0]) + 4; v < end;) {
        m.countA = frame.FallingEdges(v, start, n, Locator().edgeContrast, minStep, listA, kLineEdges);
        if (m.countA <= 6) {
            v += 16;
            continue;
        }
        m.countB = frame.FallingEdges(v + 4, start, n, Locator().edgeContrast, minStep, listB, kLineEdges);
        if (m.countB <= 6) {
            v += 16;
            continue;
        }
        m.lineA = v;
        m.lineB = v + 4;
        MatchEdgePairs(m);
        if (m.pairCount >= 2) {
            if (table.count < budgetHalf)
                measure = BuildSegments(frame, m, start);
            else
                Locator().keepScanning = 0;
        }
        v += std::max(minLineStep, measure >= 32 ? 16 : measure >= 16 ? 8 : 4);
        if (!Locator().keepScanning)
            break;
    }
    WorkPoolFree(blocks, 5);
    FilterSegments(frame);
    return BuildLinearRegions(out, room, frame);
}

}  // namespace

LinearCandidateList& Candidates()
{
    return LinearReaderState().candidates;
}
SegmentTable& Segments()
{
    return LinearReaderState().segments;
}

int LocatorBudget()
{
    const WorkingImage& image = CurrentImage();
    const int64_t bySize = std::max<int64_t>(kMinLocatorBudget, int64_t{image.width} * image.height / kPixelsPerBudget);
    return static_cast<int>(std::min<int64_t>(Settings().locatorBudget, bySize));
}

int ScanFrame::Lines() const
{
    return columns ? CurrentImage().width : CurrentImage().height;
}
int ScanFrame::Length() const
{
    return columns ? CurrentImage().height : CurrentImage().width;
}

uint8_t ScanFrame::Pixel(int u, int v) const
{
    const WorkingImage& image = CurrentImage();
    const Point p = ToImage(u, v);
    return image.pixels[static_cast<int64_t>(p.y) * image.width + p.x];
}

int ScanFrame::FallingEdges(int v, int u, int n, int rel, int abs, int32_t* out, int max) const
{
    const WorkingImage& image = CurrentImage();
    if (v < 0 || v >= Lines() || u < 0 || n <= 1)
        return 0;
    n = std::min(n, Length() - u);
    if (n <= 1)
        return 0;
    if (columns)
        return FindFallingEdgesDown(image.pixels + static_cast<int64_t>(u) * image.width + v, n, rel, abs, out, max);
    return FindFallingEdges(image.pixels + static_cast<int64_t>(v) * image.width + u, n, rel, abs, out, max);
}

int MatchEdgePairs(EdgePairMatcher& m)
{
    if (m.countA <= 0 || m.countB <= 0)
        return 0;
    m.valueCount = 0;
    m.pairCount = 0;
    int i = m.listA[0] < 20 ? 1 : 0;
    int j = m.listB[0] < 20 ? 1 : 0;
    while (i < m.countA && j < m.countB) {
        int k0 = -1, smallest = INT32_MAX;
        for (int k = j; k < m.countB; ++k) {
            const int d = std::abs(m.listA[i] - m.listB[k]);
            if (d > smallest)
                break;
            smallest = d;
            if (d < m.maxDistance) {
                k0 = k;
                break;
            }
        }
        if (k0 < 0) {
            ++i;
            continue;
        }
        const int i0 = i;
        int k = k0;
        while (i < m.countA && k < m.countB && std::abs(m.listA[i] - m.listB[k]) <= m.maxDistance) {
            ++i;
            ++k;
        }
        const int r = i - i0;
        if (r + 1 < m.minRun) {
            j = k;
            continue;
        }
        for (int p = 0; p < r && m.pairCount < m.capacity; ++p) {
            m.indexA[m.pairCount] = i0 + p;
            m.indexB[m.pairCount] = k0 + p;
            ++m.pairCount;
        }
        for (int p = 0; p <= r && k0 + p < m.countB && m.valueCount < m.capacity; ++p)
            m.values[m.valueCount++] = m.listB[k0 + p];
        if (m.valueCount >= m.capacity || m.pairCount >= m.capacity)
            break;
        ++i;
        j = k + 1;
    }
    return 1;
}

int AngleOfSlope(int a)
{
    static constexpr int64_t t[37] = {0,     90,    180,   276,   372,   481,   591,   725,      859,      1039,
                                      1220,  1496,  1773,  2293,  2813,  4310,  5807,  28650081, 57294356, 28644274,
                                      -5807, -4310, -2813, -2293, -1773, -1496, -1220, -1039,    -859,     -725,
                                      -591,  -481,  -372,  -276,  -180,  -90,   0};
    if (a > 0 && a < 90)
        return 0;
    for (int i = 1; i <= 18; ++i)
        if (t[i] <= a && a < t[i + 1])
            return 5 + 5 * i;
    if (a > 28650081 || a < -5807)
        return 90;
    for (int i = 20; i <= 35; ++i)
        if (t[i] <= a && a < t[i + 1])
            return 100 + 5 * (i - 19);
    return 180;
}

int SegmentAngle(Point a, Point b)
{
    if (b.x == a.x)
        return 90;
    return AngleOfSlope(static_cast<int>((int64_t{b.y} - a.y) * 1024 / (int64_t{b.x} - a.x)));
}

void FilterSegments(const ScanFrame& frame)
{
    const WorkingImage& image = CurrentImage();
    const int W = image.width, H = image.height;
    SegmentTable& table = Segments();
    int32_t edges[8];
    for (int i = 0; i < table.count;) {
        const EdgeSegment& s = table.segments[i];
        const bool nearBorder = s.xc <= 15 || s.xc >= W - 16 || s.yc <= 15 || s.yc >= H - 16;
        const Point c{s.xc, s.yc};
        const bool noEdge = nearBorder || frame.FallingEdges(frame.V(c), frame.U(c) - 4, 8, 106, 6, edges, 8) == 0;
        if (nearBorder || noEdge) {
            table.segments[i] = table.segments[table.count - 1];
            --table.count;
            continue;
        }
        ++i;
    }
}

namespace {

// Row scan, then column scan, appending after the list's first c entries; returns how many were added.
int ScanRowsAndColumns(const SymbolQuad& rect, int c, uint8_t* kinds, int minStep, int minLineStep)
{
    LinearCandidateList& list = Candidates();
    Locator().keepScanning = 1;
    Locator().edgeContrast = EstimateImageContrast();
    Segments().count = 0;
    const int d = ScanForSegments(ScanFrame{false}, rect, list.quads + c, kMaxLinearRegions - c, minStep, minLineStep);
    list.count = c + d;
    std::fill(kinds + c, kinds + c + d, kRegionRowScan);
    Segments().count = 0;
    Locator().keepScanning = 1;  // an exhausted row scan leaves the column scan its own budget
    const int e =
        ScanForSegments(ScanFrame{true}, rect, list.quads + c + d, kMaxLinearRegions - c - d, minStep, minLineStep);
    std::fill(kinds + c + d, kinds + c + d + e, kRegionColumnScan);
    return d + e;
}

}  // namespace

int LocateLinearRegions(const SymbolQuad& rect)
{
    LinearCandidateList& list = Candidates();
    const int c = list.count;
    uint8_t kinds[kMaxLinearRegions] = {};
    std::copy(list.kinds, list.kinds + c, kinds);
    int found = ScanRowsAndColumns(rect, c, kinds, kEdgeStep, kLineStep);
    const WorkingImage& image = CurrentImage();
    if (found == 0 && int64_t{image.width} * image.height <= kFaintScanMaxPixels)
        found = ScanRowsAndColumns(rect, c, kinds, kFaintEdgeStep, kFaintLineStep);
    list.count = c + found;
    for (int i = c; i < list.count;) {
        const SymbolQuad& q = list.quads[i];
        const Point centre{(q.p[0].x + q.p[1].x + q.p[2].x + q.p[3].x) >> 2,
                           (q.p[0].y + q.p[1].y + q.p[2].y + q.p[3].y) >> 2};
        if (!IsPointInQuad(centre, rect)) {
            list.quads[i] = list.quads[list.count - 1];
            kinds[i] = kinds[list.count - 1];
            --list.count;
            continue;
        }
        ++i;
    }
    uint8_t outKinds[kMaxLinearRegions] = {};
    std::copy(kinds, kinds + list.count, list.kinds);
    const int n = SplitAndRefineCandidates(kinds, outKinds);
    list.count = n;
    if (n > 0)
        std::copy(outKinds, outKinds + n, list.kinds);
    return n;
}

}  // namespace barvex
