// The Data Matrix stage: find and pair the finder candidates, try them in the
// pairs' order and then every candidate not tried yet, decode each located
// symbol and record it once, with its text and corners.
#include "dm_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dm_decode.h"
#include "dm_locate.h"
#include "dm_search.h"
#include "dm_state.h"
#include "primitives.h"
#include "work_pool.h"

namespace barvex {
namespace {

enum Mark : uint8_t { kUntried = 0, kTried = 1, kDecoded = 2 };

struct Stage {
    SymbolArea& area;
    FinderCandidate* candidates;
    uint8_t* marks;
    SymbolQuad decoded[kDmMaxSymbols];
    int decodedCount = 0;
    int previousClass = -2;
    bool stop = false;

    void applyBest(int code)
    {
        int& b = DmState().bestCode;
        if (code <= 0 && b < code)
            b = code;
        else if (code >= 0 && (b < 0 || b > code))
            b = code;
    }
    // Tries candidate c; false when the walk ends.
    bool attempt(int c);
    void record(const DataMatrixGeometry& g, int c);
};

bool Stage::attempt(int c)
{
    FinderAttempt at;
    MakeFinderAttempt(at, candidates[c]);
    marks[c] = std::max<uint8_t>(marks[c], kTried);
    if (!at.ok)
        return false;
    // A candidate inside a symbol already read ends the walk, whatever its
    // attempt would give: no need to locate and decode it first.
    const FinderCandidate& cand = candidates[c];
    const Point centre{(cand.p0.x + cand.p2.x) / 2, (cand.p0.y + cand.p2.y) / 2};
    for (int q = 0; q < decodedCount; ++q)
        if (IsPointInQuad(centre, decoded[q]))
            return false;
    DataMatrixGeometry g{};
    ++DmState().attempts;
    const int code = DecodeDataMatrixCandidate(at, g);
    if (code != 0) {
        applyBest(code);
        return false;
    }
    if (previousClass != -2 && g.sizeClass != previousClass) {
        stop = true;
        return false;
    }
    record(g, c);
    return !stop;
}

void Stage::record(const DataMatrixGeometry& g, int c)
{
    DataMatrixState& st = DmState();
    marks[c] = kDecoded;
    decoded[decodedCount++] = st.locatedQuad;
    const int k = area.records[0].count;
    SymbolResult& r = area.records[k];
    const int length = std::clamp(st.text.length, 0, kSymbolTextBytes);
    std::memcpy(r.text, st.text.bytes, static_cast<size_t>(length));
    r.length = static_cast<uint16_t>(length);
    r.quad = st.locatedQuad;
    area.records[0].count = k + 1;
    previousClass = g.sizeClass;
    if (k + 1 >= std::min(kDmMaxSymbols, area.capacity))
        stop = true;
}

// Walk from slot i of the pair list (the driver's rule for even and odd starts).
void Walk(Stage& s, const int32_t* pairs, int pairCount, int i)
{
    int j = i;
    // Each step records a symbol or ends the walk; the cap guards the chain.
    for (int steps = 0; steps < 2 * pairCount + kDmMaxSymbols && !s.stop; ++steps) {
        const int c = pairs[j];
        if (!s.attempt(c))
            return;
        int next;
        if (i % 2 == 0) {
            next = j + 1;
        } else {
            int k = -1;
            for (int slot = 0; slot < pairCount; ++slot)
                if (slot != j && pairs[slot] == c) {
                    k = slot;
                    break;
                }
            if (k < 0)
                return;
            next = k % 2 == 0 ? k + 1 : k - 1;
        }
        if (next >= pairCount)
            return;
        j = next;
    }
}

}  // namespace

void MakeFinderAttempt(FinderAttempt& at, FinderCandidate& c)
{
    at = FinderAttempt{};
    at.ok = 1;
    at.polarity = c.polarity;
    at.corner = c.p1;
    at.legEnd0 = c.p0;
    at.legEnd2 = c.p2;
    at.threshold = static_cast<uint8_t>(std::clamp(c.threshold, 0, 255));
    c.p3 = Point{c.p0.x + c.p2.x - c.p1.x, c.p0.y + c.p2.y - c.p1.y};
    at.fourth = c.p3;
    at.leg01 = static_cast<int32_t>(std::hypot(double(c.p0.x) - c.p1.x, double(c.p0.y) - c.p1.y));
    at.leg12 = static_cast<int32_t>(std::hypot(double(c.p2.x) - c.p1.x, double(c.p2.y) - c.p1.y));
    at.longLeg = std::max(at.leg01, at.leg12);
    if (int64_t{5} * at.leg12 < int64_t{3} * at.leg01)
        at.ok = 0;
}

void StripRegionBorders(const uint8_t* binary, DataMatrixGeometry& g)
{
    const int m = g.regionRows, n = g.regionCols, v = g.regionsDown, h = g.regionsAcross;
    if (m < 3 || n < 3)
        return;
    const int outRows = (m - 2) * v, outCols = (n - 2) * h, inCols = n * h;
    for (int r = 0; r < outRows; ++r) {
        const int ir = r + 2 * (r / (m - 2)) + 1;
        for (int c = 0; c < outCols; ++c) {
            const int ic = c + 2 * (c / (n - 2)) + 1;
            g.moduleMatrix[r * outCols + c] = binary[ir * inCols + ic];
        }
    }
    g.regionRows = m - 2;
    g.regionCols = n - 2;
}

namespace {

// Sampling, binarisation, border removal and decoding at the geometry's region size.
int SampleAndDecode(DataMatrixGeometry& g)
{
    DataMatrixState& st = DmState();
    const WorkingImage& image = CurrentImage();
    g.moduleMatrix = st.samplePlane;
    if (SampleDataMatrixGrid(g) != 0)
        return kDmSamplingFailed;
    ModuleGrid grid{};
    grid.grey = st.samplePlane;
    grid.bits = st.binaryPlane;
    grid.columns = g.regionCols * g.regionsAcross;
    grid.rows = g.regionRows * g.regionsDown;
    grid.invert = g.polarity;
    grid.neighbourCheck = 1;
    grid.margin = 40;
    if (grid.columns < 1 || grid.columns > image.width - 1 || grid.rows < 1 || grid.rows > image.height - 1 ||
        int64_t{grid.columns} * grid.rows > kDmBinaryPlaneBytes)
        return kDmSamplingFailed;
    BinarizeModuleGrid(grid);
    StripRegionBorders(st.binaryPlane, g);
    std::memset(st.text.bytes, 0, sizeof st.text.bytes);
    st.text.length = 0;
    return DecodeDataMatrix(g.moduleMatrix, g.regionRows * g.regionsDown, g.regionCols * g.regionsAcross);
}

}  // namespace

namespace {

int LocateAndDecode(FinderAttempt& at, DataMatrixGeometry& g, int firstClass)
{
    DataMatrixState& st = DmState();
    int code = LocateDataMatrix(at, g, firstClass);
    if (code == 0 && st.options.squareOnly && g.regionRows * g.regionsDown != g.regionCols * g.regionsAcross)
        code = kDmNotSquare;
    if (code != 0)
        return code;
    SmoothLattice(g);
    g.polarity = at.polarity;
    const int dataRows = g.regionRows, dataCols = g.regionCols;
    g.regionRows = dataRows + 2;
    g.regionCols = dataCols + 2;
    code = SampleAndDecode(g);
    if ((code == kDmUncorrectable || code == kDmPartlyCorrected) && g.sizeClass == 1) {
        // One module fewer per side after -10, one more after 30.
        const int extra = code == kDmUncorrectable ? 1 : 3;
        g.regionRows = dataRows + extra;
        g.regionCols = dataCols + extra;
        code = SampleAndDecode(g);
    }
    return code;
}

}  // namespace

// The next smaller reading of a located symbol's class, or kAnyClass for none.
int SmallerClass(int sizeClass)
{
    switch (sizeClass) {
        case -1:
            return 0;  // a one-region rectangle can pass for half of a two-region one
        case 6:
            return 4;  // regions of equal size, fewer of them
        case 4:
            return 2;
        case 2:
            return 1;
        default:
            return kAnyClass;
    }
}

// A code from sampling or decoding, after a localisation that succeeded.
bool LocatedButNotDecoded(int code)
{
    return code == kDmUncorrectable || code == kDmPartlyCorrected || code == kDmBadCodeword || code == kDmNoSize ||
           code == kDmSamplingFailed;
}

int DecodeDataMatrixCandidate(FinderAttempt& at, DataMatrixGeometry& g)
{
    int code = LocateAndDecode(at, g, kAnyClass);
    // A symbol located under a class whose reading does not decode is read
    // again as the next smaller class (and so on down) where that locates.
    for (int cls = g.sizeClass; LocatedButNotDecoded(code);) {
        cls = SmallerClass(cls);
        if (cls == kAnyClass)
            break;
        DataMatrixGeometry smaller{};
        const int again = LocateAndDecode(at, smaller, cls);
        if (!LocatedButNotDecoded(again) && again != 0)
            continue;
        g = smaller;
        code = again;
    }
    g.resultCode = code;
    return code;
}

namespace {

// Mean grey on the straight line between two pixels (0 when it leaves the image).
int MeanOnLine(const WorkingImage& image, Point a, Point b)
{
    const int m = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    int64_t sum = 0;
    for (int k = 0; k <= m; ++k) {
        const int x = a.x + (m ? (b.x - a.x) * k / m : 0), y = a.y + (m ? (b.y - a.y) * k / m : 0);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height)
            return 0;
        sum += image.pixels[static_cast<int64_t>(y) * image.width + x];
    }
    return static_cast<int>(sum / (m + 1));
}

// The lines 0 to 3 px inside the side from a to b (toward `inside`, an
// eighth left out at each end), with their mean greys and the quiet zone's
// 3 px outside, turned so that a symbol's dark side is the low one. The
// side's ends are known to a pixel or so, hence several lines.
struct LinesInside {
    Point start[4], end[4];
    int means[4];
    int quiet = 0, darkest = 255;
    int length = 0;
    bool ok = false;

    LinesInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
    {
        const double norm = std::hypot(double(inside.x), double(inside.y));
        length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (norm == 0 || length < 8)
            return;
        const double ix = inside.x / norm, iy = inside.y / norm;
        const auto at = [&](Point from, Point to, double depth) {
            return Point{static_cast<int>(std::lround(from.x + (to.x - from.x) / 8.0 + depth * ix)),
                         static_cast<int>(std::lround(from.y + (to.y - from.y) / 8.0 + depth * iy))};
        };
        const auto level = [&](int mean) { return darkBar ? mean : 255 - mean; };
        quiet = level(MeanOnLine(image, at(a, b, -3), at(b, a, -3)));
        for (int depth = 0; depth < 4; ++depth) {
            start[depth] = at(a, b, depth);
            end[depth] = at(b, a, depth);
            means[depth] = level(MeanOnLine(image, start[depth], end[depth]));
            darkest = std::min(darkest, means[depth]);
        }
        ok = darkest <= quiet - 30;
    }
    // Steps of half the contrast: a bar's grey, smoothed with the modules
    // beside it, varies by less.
    int transitions(const WorkingImage& image, int depth) const
    {
        return CountLineTransitions(image, start[depth].x, start[depth].y, end[depth].x, end[depth].y,
                                    (quiet - darkest) / 2);
    }
};

// Whether one of the lines inside the leg from a to b lies on the bar and
// crosses almost no module edge: the finder's bar does, even 2 px wide,
// while a timing side crosses every module. Only lines about as dark as
// the darkest count (one on the blurred border of a timing side is neither
// light nor crossed by full steps).
bool SolidInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
{
    const LinesInside lines(image, a, b, inside, darkBar);
    if (lines.length < 8)
        return true;
    if (!lines.ok)
        return false;
    for (int depth = 0; depth < 4; ++depth)
        if (lines.means[depth] <= lines.darkest + (lines.quiet - lines.darkest) / 4 &&
            lines.transitions(image, depth) * 10 < lines.length)
            return true;
    return false;
}

// Timing sides meet the finder's legs at the symbol's other three corners
// and make L's of their own, which locate and fail at some cost: those with
// a leg that is not solid inside are tried after every other candidate.
bool TimingSideLike(const WorkingImage& image, const FinderCandidate& c)
{
    const Point toP0{c.p0.x - c.p1.x, c.p0.y - c.p1.y}, toP2{c.p2.x - c.p1.x, c.p2.y - c.p1.y};
    return !SolidInside(image, c.p1, c.p0, toP2, c.polarity == 1) ||
           !SolidInside(image, c.p1, c.p2, toP0, c.polarity == 1);
}

// Whether a line inside the side from a to b crosses a module edge every
// 6 px or more often, as a timing side of modules of 3 px at most does.
bool AlternatesInside(const WorkingImage& image, Point a, Point b, Point inside, bool darkBar)
{
    const LinesInside lines(image, a, b, inside, darkBar);
    if (!lines.ok)
        return false;
    for (int depth = 0; depth < 4; ++depth)
        if (lines.transitions(image, depth) * 6 >= lines.length)
            return true;
    return false;
}

// Legs shorter than the plain leg belong to symbols of modules of 3 px at
// most, whose far sides are timing sides; an L of short legs whose far
// sides do not alternate (the corner of a solid square, a letter) is not
// worth locating.
bool ShortWithoutTimingSides(const WorkingImage& image, const FinderCandidate& c)
{
    const int shortLeg = 24;
    if (std::hypot(double(c.p0.x - c.p1.x), double(c.p0.y - c.p1.y)) >= shortLeg &&
        std::hypot(double(c.p2.x - c.p1.x), double(c.p2.y - c.p1.y)) >= shortLeg)
        return false;
    const Point p3{c.p0.x + c.p2.x - c.p1.x, c.p0.y + c.p2.y - c.p1.y};
    const Point down{c.p1.x - c.p0.x, c.p1.y - c.p0.y}, left{c.p1.x - c.p2.x, c.p1.y - c.p2.y};
    return !AlternatesInside(image, c.p0, p3, down, c.polarity == 1) ||
           !AlternatesInside(image, c.p2, p3, left, c.polarity == 1);
}

void TryUntried(Stage& stage, int n, bool okOnly)
{
    for (int c = 0; c < n && !stage.stop; ++c)
        if (stage.marks[c] == kUntried && (!okOnly || stage.candidates[c].ok))
            stage.attempt(c);
}

}  // namespace

int ReadDataMatrixSymbols(SymbolArea& area)
{
    DataMatrixState& st = DmState();
    const int listBytes = static_cast<int>(sizeof(FinderCandidate) * kDmMaxCandidates);
    void* blocks[3] = {WorkPoolAlloc(listBytes), nullptr, nullptr};
    if (blocks[0] == nullptr)
        return kDmRejected;
    auto* candidates = static_cast<FinderCandidate*>(blocks[0]);
    std::memset(candidates, 0, static_cast<size_t>(listBytes));
    st.bestCode = kDmRejected;
    st.attempts = 0;
    area.records[0].count = 0;
    int wide = 0;
    int n = FindDataMatrixCandidates(candidates, st.options.findDarkOnLight, st.options.findLightOnDark, &wide);
    if (n <= 0) {
        WorkPoolFree(blocks, 1);
        return kDmRejected;
    }
    st.append = StructuredAppend{};
    n = std::min(n, kDmMaxCandidates);
    blocks[1] = WorkPoolAlloc(static_cast<int>(sizeof(int32_t) * 2 * kDmMaxPairs));
    blocks[2] = WorkPoolAlloc(kDmMaxCandidates);
    if (blocks[1] == nullptr || blocks[2] == nullptr) {
        WorkPoolFree(blocks, 3);
        return kDmRejected;
    }
    auto* pairs = static_cast<int32_t*>(blocks[1]);
    auto* marks = static_cast<uint8_t*>(blocks[2]);
    std::memset(marks, kUntried, kDmMaxCandidates);
    // Candidates like a timing side's L, and the wide-angle ones (last in the
    // list), are left out of the pairs (ok 0) and tried last; short L's
    // without timing sides are not tried (marked tried).
    for (int c = 0; c < n; ++c) {
        if (ShortWithoutTimingSides(CurrentImage(), candidates[c]))
            marks[c] = kTried;
        if (marks[c] == kTried || c >= n - wide || TimingSideLike(CurrentImage(), candidates[c]))
            candidates[c].ok = 0;
    }
    const int pairCount = st.options.pairingMode ? PairDataMatrixCandidates(candidates, n, pairs, 2 * kDmMaxPairs) : 0;

    Stage stage{area, candidates, marks, {}};
    for (int i = 0; i < pairCount && !stage.stop; ++i)
        if (marks[pairs[i]] == kUntried)
            Walk(stage, pairs, pairCount, i);
    // A symbol without a neighbour forms no pair: every candidate not tried yet gets one attempt.
    TryUntried(stage, n, true);
    TryUntried(stage, n, false);

    WorkPoolFree(blocks, 3);
    return area.records[0].count > 0 ? 0 : st.bestCode;
}

}  // namespace barvex
