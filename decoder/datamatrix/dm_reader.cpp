// The Data Matrix stage: find and pair the finder candidates, try them in the
// pairs' order and then every candidate not tried yet, decode each located
// symbol and record it once, with its text and corners.
#include "dm_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dm_decode.h"
#include "dm_enlarge.h"
#include "dm_locate.h"
#include "dm_perspective.h"
#include "dm_search.h"
#include "dm_state.h"
#include "grey_range.h"
#include "image.h"
#include "primitives.h"
#include "work_pool.h"

namespace barvex {
namespace {

enum Mark : uint8_t { kUntried = 0, kTried = 1, kDecoded = 2 };

// Locating a candidate costs about its legs' length. Pictures full of L's
// that are no symbol (nested squares, window frames) would otherwise take
// seconds: the stage ends once the legs of failed attempts add up to the
// picture's width plus height. Real pictures that read spend less; every
// read of the real and generated pictures is the same as with four times it.
constexpr int64_t kFailedLegBudget = 1;

int64_t LegLength(const FinderCandidate& c)
{
    return std::abs(int64_t{c.p0.x} - c.p1.x) + std::abs(int64_t{c.p0.y} - c.p1.y) +
           std::abs(int64_t{c.p2.x} - c.p1.x) + std::abs(int64_t{c.p2.y} - c.p1.y);
}

struct Stage {
    SymbolArea& area;
    FinderCandidate* candidates;
    uint8_t* marks;
    SymbolQuad decoded[kDmMaxSymbols];
    int decodedCount = 0;
    int previousClass = -2;
    bool stop = false;
    int64_t failedLegs = 0;
    int64_t failedLegLimit = kFailedLegBudget * (int64_t{CurrentImage().width} + CurrentImage().height);
    int64_t longestLegs = INT64_MAX;  // candidates of longer legs are not tried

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
    if (!at.ok || LegLength(candidates[c]) > longestLegs)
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
    // A frame's or a bar code's L locates and fails at the cost of a
    // symbol's: it counts as failed, legs and all, without being located.
    const bool notASymbol = FramedBySolidSides(CurrentImage(), cand) || BarsBesideLeg(cand);
    const int code = notASymbol ? kDmRejected : DecodeDataMatrixCandidate(at, g);
    if (code != 0) {
        applyBest(code);
        failedLegs += LegLength(cand);
        stop = stop || failedLegs > failedLegLimit;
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
    const int outRows = (m - 2) * v, inCols = n * h;
    uint8_t* out = g.moduleMatrix;
    for (int r = 0; r < outRows; ++r) {
        const uint8_t* in = binary + static_cast<int64_t>(r + 2 * (r / (m - 2)) + 1) * inCols + 1;
        // Each region's inner run of a row in one copy, its two border columns skipped.
        for (int region = 0; region < h; ++region, in += n, out += n - 2)
            std::memmove(out, in, static_cast<size_t>(n - 2));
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

bool LocatedButNotDecoded(int code);

namespace {

// Corners within this many pixels of corners already tried are not read again.
constexpr int kSameCorners = 2;

bool SameCorners(const SymbolQuad& a, const SymbolQuad& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a.p[i].x - b.p[i].x) > kSameCorners || std::abs(a.p[i].y - b.p[i].y) > kSameCorners)
            return false;
    return true;
}

// Reads the symbol through the perspective of the corners, unless corners
// like them were read this stage without a result; a read symbol's corners
// and class become the record's.
bool ReadCorners(const SymbolQuad& quad, int polarity, bool farCornerGuessed, DataMatrixGeometry& g)
{
    DataMatrixState& st = DmState();
    const int tried = std::min(st.perspectiveTriedCount, kDmPerspectiveMemo);
    for (int i = 0; i < tried; ++i)
        if (SameCorners(quad, st.perspectiveTried[i]))
            return false;
    PerspectiveRead read{};
    if (ReadThroughPerspective(quad, polarity, farCornerGuessed, st.options.squareOnly != 0, &read) == 0) {
        st.locatedQuad = read.quad;
        g.sizeClass = read.sizeClass;
        return true;
    }
    st.perspectiveTried[st.perspectiveTriedCount++ % kDmPerspectiveMemo] = quad;
    return false;
}

int LocateAndDecode(FinderAttempt& at, DataMatrixGeometry& g, int firstClass)
{
    DataMatrixState& st = DmState();
    int code = LocateDataMatrix(at, g, firstClass);
    if (code == 0 && st.options.squareOnly && g.regionRows * g.regionsDown != g.regionCols * g.regionsAcross)
        code = kDmNotSquare;
    // An L whose far corner could not be located is tried with the
    // parallelogram's corner, refined to the symbol's own.
    if (code != 0 && firstClass == kAnyClass && at.refineFloor == 0 &&
        ReadCorners(SymbolQuad{{at.legEnd0, at.fourth, at.corner, at.legEnd2}}, at.polarity, true, g))
        return kDmOk;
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
    if (LocatedButNotDecoded(code)) {
        const int D = g.regionsDown, A = g.regionsAcross;
        const SymbolQuad quad{{g.lattice[0][0], g.lattice[0][A], g.lattice[D][0], g.lattice[D][A]}};
        if (ReadCorners(quad, g.polarity, false, g))
            code = kDmOk;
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

namespace {

// A leg under 24 px gives the corner region's edge search a range of two:
// three lines, one place to score, so the timing sides are only tilted,
// never moved. On a symbol of 2 px modules a side left a pixel off is half
// a module, and its far modules are sampled off.
constexpr int kShortLeg = 24;
constexpr int kWiderRefine = 3;

int DecodeAtEachClass(FinderAttempt& at, DataMatrixGeometry& g)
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
    return code;
}

}  // namespace

int DecodeDataMatrixCandidate(FinderAttempt& at, DataMatrixGeometry& g)
{
    int code = DecodeAtEachClass(at, g);
    // Located but not read, a symbol of short legs is located once more
    // with the wider search; what reads at the first try stays as it was.
    if (LocatedButNotDecoded(code) && std::min(at.leg01, at.leg12) < kShortLeg && at.refineFloor < kWiderRefine) {
        FinderAttempt wider = at;
        wider.refineFloor = kWiderRefine;
        DataMatrixGeometry again{};
        if (DecodeAtEachClass(wider, again) == 0) {
            g = again;
            code = 0;
        }
    }
    g.resultCode = code;
    return code;
}

namespace {

void TryUntried(Stage& stage, int n, bool okOnly)
{
    for (int c = 0; c < n && !stage.stop; ++c)
        if (stage.marks[c] == kUntried && (!okOnly || stage.candidates[c].ok))
            stage.attempt(c);
}

}  // namespace

namespace {

// The usual rows are 24 apart, and a symbol of 2 px modules (legs of 16 to
// 24 rows) can lie wholly between two of them; blurred, and smoothed again
// in the working copy, its modules also run together. On a small picture,
// which such a symbol may fill, the last search runs on the caller's own
// pixels at twice the size: its rows, 12 of the picture's apart, cross
// every leg the size rules allow, and its modules are 4 px. Locating a
// candidate there costs five to ten times as much as at the picture's
// size: the attempts get half the leg budget, and only candidates
// whose legs add up to 300 of the picture's pixels or less are tried (a
// symbol up to about 150 px a side: modules of 3 px or less unless it has
// more than 50 a side; larger ones are the first search's).
constexpr int kSmallPictureSide = 400;
constexpr int kEnlargedLegDivisor = 2;
constexpr int64_t kEnlargedLongestLegs = 2 * 300;
// Rows of the framed search below: a symbol filling the picture may be small.
constexpr int kDenseRows = 8;

// scale: the working image's size against the picture's (2 for the
// enlarged search, whose attempts are limited as said there).
int RunStage(SymbolArea& area, int rowSpacing, int scale = 1)
{
    DataMatrixState& st = DmState();
    const int listBytes = static_cast<int>(sizeof(FinderCandidate) * kDmMaxCandidates);
    void* blocks[3] = {WorkPoolAlloc(listBytes), nullptr, nullptr};
    if (blocks[0] == nullptr)
        return kDmRejected;
    // The search writes each candidate whole and nothing past the count it
    // returns is read: the list needs no clearing.
    auto* candidates = static_cast<FinderCandidate*>(blocks[0]);
    st.bestCode = kDmRejected;
    st.attempts = 0;
    st.perspectiveTriedCount = 0;
    area.records[0].count = 0;
    int wide = 0;
    int n =
        FindDataMatrixCandidates(candidates, st.options.findDarkOnLight, st.options.findLightOnDark, &wide, rowSpacing);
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
    std::memset(marks, kUntried, static_cast<size_t>(n));
    // Candidates like a timing side's L, and the wide-angle ones (last in the
    // list), are left out of the pairs (ok 0) and tried last; short L's
    // without timing sides are not tried (marked tried).
    for (int c = 0; c < n; ++c) {
        if (ShortWithoutTimingSides(CurrentImage(), candidates[c], scale))
            marks[c] = kTried;
        if (marks[c] == kTried || c >= n - wide || TimingSideLike(CurrentImage(), candidates[c]))
            candidates[c].ok = 0;
    }
    const int pairCount = st.options.pairingMode ? PairDataMatrixCandidates(candidates, n, pairs, 2 * kDmMaxPairs) : 0;

    Stage stage{area, candidates, marks, {}};
    if (scale > 1) {
        stage.failedLegLimit /= kEnlargedLegDivisor;
        stage.longestLegs = kEnlargedLongestLegs;
    }
    for (int i = 0; i < pairCount && !stage.stop; ++i)
        if (marks[pairs[i]] == kUntried)
            Walk(stage, pairs, pairCount, i);
    // A symbol without a neighbour forms no pair: every candidate not tried yet gets one attempt.
    TryUntried(stage, n, true);
    TryUntried(stage, n, false);

    WorkPoolFree(blocks, 3);
    return area.records[0].count > 0 ? 0 : st.bestCode;
}

// A symbol that reaches to a small picture's sides has no light margin for
// its finder's edges to start from. When the first search found nothing,
// it runs once more, on rows 8 apart, on a copy inside a frame of the
// picture's lightest grey; the outlines are brought back to the picture's
// pixels.
constexpr int kFramePixels = 8;
constexpr int kSideDepth = 4;  // pixels from a side where the finder's edge may lie

// True when, next to a row and a column of the picture's sides, a dark
// line of half the side's length runs just inside a light edge, as the two
// solid edges of a finder with a margin of a pixel or two do. Pictures
// without (the usual case, and photographs with dark borders) are spared the
// framed search.
bool finderEdgesAlongTwoSides(const WorkingImage& image)
{
    // The caller's own picture: smoothing darkens a margin of a pixel.
    const uint8_t* pixels = CallerPixels();
    const int w = image.width, h = image.height;
    if (!pixels || w <= kSideDepth || h <= kSideDepth)
        return false;
    const GreyRange range = GreyRangeOf(pixels, size_t(w) * h);
    const int mid = (range.darkest + range.lightest) / 2;
    auto dark = [&](int x, int y) { return pixels[size_t(y) * w + x] < mid; };
    // The side whose outermost line starts at (x, y) and whose lines run
    // along (dx, dy) for n pixels, the next line inward (ix, iy) away.
    auto finderAlong = [&](int x, int y, int dx, int dy, int n, int ix, int iy) {
        int edgeDark = 0;
        for (int i = 0; i < n; ++i)
            edgeDark += dark(x + i * dx, y + i * dy);
        if (8 * edgeDark >= n)
            return false;
        for (int d = 1; d < kSideDepth; ++d) {
            int best = 0, run = 0;
            for (int i = 0; i < n; ++i) {
                run = dark(x + d * ix + i * dx, y + d * iy + i * dy) ? run + 1 : 0;
                best = std::max(best, run);
            }
            if (2 * best >= n)
                return true;
        }
        return false;
    };
    const bool row = finderAlong(0, 0, 1, 0, w, 0, 1) || finderAlong(0, h - 1, 1, 0, w, 0, -1);
    const bool column = finderAlong(0, 0, 0, 1, h, 1, 0) || finderAlong(w - 1, 0, 0, 1, h, -1, 0);
    return row && column;
}

// The stage on a stand-in for the working image; the working image is
// back in place afterwards.
int RunStageOn(SymbolArea& area, const WorkingImage& standIn, int rowSpacing, int scale)
{
    WorkingImage& image = CurrentImage();
    const WorkingImage original = image;
    image = standIn;
    SelectImageSampler(image.pixels, image.width, image.height);
    const int code = RunStage(area, rowSpacing, scale);
    image = original;
    SelectImageSampler(image.pixels, image.width, image.height);
    return code;
}

int RunFramedStage(SymbolArea& area)
{
    const WorkingImage& original = CurrentImage();
    const int w = original.width, h = original.height;
    const int W = w + 2 * kFramePixels, H = h + 2 * kFramePixels;
    void* copy = WorkPoolAlloc(W * H);
    if (!copy)
        return kDmRejected;
    uint8_t* framed = static_cast<uint8_t*>(copy);
    const uint8_t light = GreyRangeOf(original.pixels, size_t(w) * h).lightest;
    std::memset(framed, light, size_t(W) * H);
    for (int y = 0; y < h; ++y)
        std::memcpy(framed + size_t(y + kFramePixels) * W + kFramePixels, original.pixels + size_t(y) * w, size_t(w));
    const int code = RunStageOn(area, WorkingImage{framed, W, H}, kDenseRows, 1);
    for (int i = 0; i < area.records[0].count; ++i)
        for (Point& p : area.records[i].quad.p)
            p = Point{std::clamp(p.x - kFramePixels, 0, w - 1), std::clamp(p.y - kFramePixels, 0, h - 1)};
    WorkPoolFree(&copy, 1);
    return code;
}

int RunEnlargedStage(SymbolArea& area)
{
    const uint8_t* pixels = CallerPixels();
    const int w = CurrentImage().width, h = CurrentImage().height;
    void* copy = pixels ? WorkPoolAlloc(4 * w * h) : nullptr;
    if (!copy)
        return kDmRejected;
    uint8_t* enlarged = static_cast<uint8_t*>(copy);
    EnlargeTwice(pixels, w, h, enlarged);
    const int code = RunStageOn(area, WorkingImage{enlarged, 2 * w, 2 * h}, 0, 2);
    for (int i = 0; i < area.records[0].count; ++i)
        for (Point& p : area.records[i].quad.p)
            p = Point{std::clamp(p.x / 2, 0, w - 1), std::clamp(p.y / 2, 0, h - 1)};
    WorkPoolFree(&copy, 1);
    return code;
}

}  // namespace

int ReadDataMatrixSymbols(SymbolArea& area)
{
    const int code = RunStage(area, 0);
    const WorkingImage& image = CurrentImage();
    // The searches below look for a symbol filling a small picture; one the
    // other readers already read there leaves no room for it.
    if (area.records[0].count > 0 || area.foundBefore > 0 || image.width > kSmallPictureSide ||
        image.height > kSmallPictureSide)
        return code;
    if (finderEdgesAlongTwoSides(image)) {
        const int framed = RunFramedStage(area);
        if (area.records[0].count > 0)
            return framed;
    }
    const int enlarged = RunEnlargedStage(area);
    return area.records[0].count > 0 ? enlarged : code;
}

}  // namespace barvex
