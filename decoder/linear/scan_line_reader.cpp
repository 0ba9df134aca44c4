#include "scan_line_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bar_ink.h"
#include "image.h"
#include "line_edges.h"
#include "linear_state.h"
#include "linear_options.h"
#include "region_lines.h"
#include "scan_line_points.h"
#include "symbology_table.h"
#include "work_pool.h"

namespace barvex {
namespace {

constexpr int kFineMaxSamples = 2560;
constexpr int kSubPixelSamples = 1040;
// The fewest points of a sub-pixel profile taken at two a pixel.
constexpr int kFewestCoarsePoints = 64;
constexpr int kSlots = 3;

struct ReadSlot {
    uint8_t text[kRegionReadText];
    int length;
    int validatorId;
    int direction;
};

struct RegionSlots {
    ReadSlot slot[kSlots];
    int count;
    int required;
};

// A scan line: its ends (sixteenths of a pixel) and its number of samples.
struct LineKey {
    Point from, to;
    int count;
    bool operator==(const LineKey& o) const
    {
        return count == o.count && from.x == o.from.x && from.y == o.from.y && to.x == o.to.x && to.y == o.to.y;
    }
};

// The last lines sampled in a region, with the edges found on them. Its line
// pairs lie 2 pixels apart, and where they step 1 or 2 pixels (regions under
// 60 pixels high) a pair's second line is a later pair's first: it is
// sampled, and its edges found, once.
class RecentLines {
public:
    // The buffers come from the work pool unconstructed: clear() before use.
    void clear() { used_ = next_ = 0; }

    // The samples of the line into out.
    void sample(const LineKey& key, uint8_t* out)
    {
        if (const Line* line = find(key)) {
            std::memcpy(out, line->samples, static_cast<size_t>(key.count));
            return;
        }
        SampleLineSubPixel(key.from, key.to, out, key.count, 0);
        Line& line = lines_[next_];
        next_ = (next_ + 1) % kLines;
        used_ = std::max(used_, next_ == 0 ? kLines : next_);
        line.key = key;
        line.edgesKnown = false;
        std::memcpy(line.samples, out, static_cast<size_t>(key.count));
    }

    // FindEdgesWithAmplitude on the line's samples, remembered per line and thresholds.
    void edges(const LineKey& key, const uint8_t* samples, int relFactor, int minStep, EdgeList& rising,
               EdgeList& falling)
    {
        Line* line = find(key);
        if (line != nullptr && line->edgesKnown && line->relFactor == relFactor && line->minStep == minStep) {
            copy(line->rising, rising);
            copy(line->falling, falling);
            return;
        }
        FindEdgesWithAmplitude(samples, key.count, relFactor, minStep, rising, falling);
        if (line == nullptr)
            return;
        line->edgesKnown = true;
        line->relFactor = relFactor;
        line->minStep = minStep;
        copy(rising, line->rising);
        copy(falling, line->falling);
    }

private:
    // Four lines a pair (fine and sub-pixel), kept for the two pairs after it.
    static constexpr int kLines = 12;
    struct Line {
        LineKey key;
        bool edgesKnown;
        int relFactor, minStep;
        EdgeList rising, falling;
        uint8_t samples[kFineMaxSamples];
    };

    Line* find(const LineKey& key)
    {
        for (int i = 0; i < used_; ++i)
            if (lines_[i].key == key)
                return &lines_[i];
        return nullptr;
    }
    static void copy(const EdgeList& from, EdgeList& to)
    {
        to.count = from.count;
        std::memcpy(to.position, from.position, sizeof(int32_t) * static_cast<size_t>(from.count));
        std::memcpy(to.amplitude, from.amplitude, sizeof(int32_t) * static_cast<size_t>(from.count));
    }

    Line lines_[kLines];
    int used_, next_;
};

// The working buffers of one line pair, taken from the work pool together.
struct LinePairBuffers {
    RecentLines recent;
    LineKey lineA, lineB;
    uint8_t samplesA[kFineMaxSamples];
    uint8_t samplesB[kFineMaxSamples];
    EdgeList risingA, fallingA, risingB, fallingB, merged;
    int32_t widths[kMaxLineEdges];
};

struct LineRead {
    bool found;
    uint8_t text[2 * kLineTextCapacity];
    int length;
    int validatorId;
    int direction;
    double firstEdge, lastEdge, beforeFirst, afterLast;
    double narrow;   // the symbol's narrow element, a fraction of the line
    bool closeCrop;  // both its quiet zones run on beyond the picture
    int lineEdges, firstIndex, lastIndex;
};

// The narrow element of the symbol's elements first..last: the width a
// quarter of them stay below (every symbology has at least that many narrow ones).
int32_t NarrowElement(const int32_t* widths, int first, int last)
{
    int32_t sorted[kMaxLineEdges];
    const int n = std::clamp(last - first + 1, 1, kMaxLineEdges);
    std::copy(widths + first, widths + first + n, sorted);
    std::nth_element(sorted, sorted + n / 4, sorted + n);
    return sorted[n / 4];
}

// Where a line of `count` samples from a to b (whole pixels) runs inside the
// caller's picture, in the unit of edge positions (sixteenths of a sample).
// Light sampled beyond the picture (its edge pixels drawn out, or the painted
// border of the small-picture pass) is no quiet zone: bars that the picture's
// edge cuts are not a symbol's end.
struct LineSpan {
    int64_t from, to;
};

LineSpan InsidePicture(Point a, Point b, int count)
{
    // Along the line's main axis only: across it, the small-picture pass
    // repeats the first and last rows so that bars the picture cuts run on.
    const PictureBounds& p = LinearReaderState().picture;
    const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const double start = alongX ? a.x : a.y, delta = alongX ? double(b.x) - a.x : double(b.y) - a.y;
    const double lo = (alongX ? p.x0 : p.y0) - 0.5, hi = (alongX ? p.x1 : p.y1) - 0.5;
    double t0 = 0, t1 = 1;
    if (delta != 0) {
        const double ta = (lo - start) / delta, tb = (hi - start) / delta;
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    if (t1 <= t0)
        return LineSpan{0, 0};
    const double units = 16.0 * std::max(1, count - 1);
    return LineSpan{std::llround(t0 * units), std::llround(t1 * units)};
}

bool IsTwoOfFive(int validatorId)
{
    return validatorId == 11 || validatorId == 18;
}

// A symbol whose quiet zones both run on beyond the picture is taken as
// cropped close when the picture shows less light than this many narrow
// elements beside each end; more at one end is its quiet zone, and the
// other end is where the picture's edge cuts the symbol.
constexpr int kCropLight = 5;

// Symbologies whose every read a check character vouches for: Code 128,
// EAN-13 (and UPC-A, ISSN, ISBN), EAN-8 and Code 93.
bool CheckVouches(int validatorId)
{
    return (validatorId >= 0 && validatorId <= 3) || (validatorId >= 5 && validatorId <= 8) || validatorId == 10 ||
           validatorId == 23;
}

// The two profiles' edges, cross-checked, paired, merged and cleaned, into
// b.merged; false when they hold no element list.
bool EdgesOfProfiles(LinePairBuffers& b, int relFactor, int minStep)
{
    b.recent.edges(b.lineA, b.samplesA, relFactor, minStep, b.risingA, b.fallingA);
    if (b.risingA.count < 2)
        return false;
    b.recent.edges(b.lineB, b.samplesB, relFactor, minStep, b.risingB, b.fallingB);
    if (!AlignEdgeLists(b.fallingA, b.fallingB))
        return false;
    PairEdges(b.risingA, b.risingB, 32);
    PairEdges(b.fallingA, b.fallingB, 32);
    if (b.risingA.count <= 7 || b.fallingA.count <= 7)
        return false;
    MergeEdges(b.risingA, b.fallingA, b.merged);
    EdgeList& e = b.merged;
    if (e.count <= 8 || !FindUsableSpan(e))
        return false;
    DropWeakEdges(e);
    return e.count >= 9;
}

// The element list of b.merged to a symbol, with the rows of `enableMask`.
// samples: count per line.
bool DecodeEdges(LinePairBuffers& b, int count, const LineSpan& inside, uint32_t enableMask, LineRead& read)
{
    const EdgeList& e = b.merged;
    for (int k = 0; k + 1 < e.count; ++k) {
        b.widths[k] = e.position[k + 1] - e.position[k];
        if (b.widths[k] <= 0)
            return false;
    }
    ScanLineContext context{};
    context.widths = b.widths;
    context.elementCount = e.count - 1;
    const int32_t first = e.position[0], last = e.position[e.count - 1];
    const int32_t drawnLead = first, drawnTrail = 16 * count - last;
    context.leadQuiet = static_cast<int32_t>(std::clamp<int64_t>(first - inside.from, 0, drawnLead));
    context.trailQuiet = static_cast<int32_t>(std::clamp<int64_t>(inside.to - last, 0, drawnTrail));
    // Whether the line leaves the picture (by more than half a sample) before its ends.
    const bool leadCut = inside.from > 8, trailCut = inside.to < 16 * (count - 1) - 8;
    context.enableMask = enableMask;
    int found = RunSymbologyTable(context);
    bool closeCrop = false;
    if (!found && (leadCut || trailCut)) {
        // The light beyond the picture, taken as quiet zone: a symbol
        // cropped close. One whose other end has its quiet zone inside the
        // picture is rather a symbol that the edge cuts, and only a check
        // character can vouch for it.
        context.leadQuiet = drawnLead;
        context.trailQuiet = drawnTrail;
        found = RunSymbologyTable(context);
        if (found) {
            const bool atLead = context.first == 0 && leadCut;
            const bool atTrail = context.last + 2 == e.count && trailCut;
            // A close crop shows less light than a quiet zone at either end.
            const int64_t narrow = NarrowElement(b.widths, context.first, context.last);
            closeCrop = atLead && atTrail && first - inside.from < kCropLight * narrow &&
                        inside.to - last < kCropLight * narrow;
            // 2 of 5 starts and stops (a few narrow elements) are found inside
            // any cut symbol: its reads need both quiet zones in the picture.
            const bool cropTaken = closeCrop && !IsTwoOfFive(context.validatorId);
            if ((atLead || atTrail) && !cropTaken && !CheckVouches(context.validatorId))
                return false;
        }
    }
    if (!found)
        return false;
    const double lineUnits = 16.0 * count;
    const int firstEdge = context.first, lastEdge = context.last + 1;
    read.found = true;
    read.closeCrop = closeCrop;
    std::memcpy(read.text, context.text, static_cast<size_t>(context.length));
    read.length = context.length;
    read.validatorId = context.validatorId;
    read.direction = context.direction;
    read.narrow = NarrowElement(b.widths, context.first, context.last) / lineUnits;
    read.firstEdge = e.position[firstEdge] / lineUnits;
    read.lastEdge = e.position[lastEdge] / lineUnits;
    read.beforeFirst = firstEdge > 0 ? (e.position[firstEdge] + e.position[firstEdge - 1]) / 2 / lineUnits : -1;
    read.afterLast = lastEdge + 1 < e.count ? (e.position[lastEdge] + e.position[lastEdge + 1]) / 2 / lineUnits : -1;
    read.lineEdges = e.count;
    read.firstIndex = firstEdge;
    read.lastIndex = lastEdge;
    return true;
}

// The rows of EAN-13 and UPC-A, EAN-8 and UPC-E: one-module elements beside
// wider ones in every digit, and a check digit on every read. (Code 128,
// whose row answers any mask, comes along; its check character vouches too.)
constexpr uint32_t kEanUpcRows = (1u << 28) | (1u << 29) | (1u << 30);
// UPC-E, the shortest of them: its elements' edges.
constexpr int kFewestEanUpcEdges = 34;

// The last try on a line whose threshold edges read nothing: EAN/UPC with
// their edges placed by each bar's ink (see PlaceEdgesByInk).
bool DecodeByInk(LinePairBuffers& b, int count, const LineSpan& inside, LineRead& read)
{
    const uint32_t mask = LineEnableMask() & kEanUpcRows;
    if (mask == 0 || b.merged.count < kFewestEanUpcEdges || !PlaceEdgesByInk(b.samplesA, count, b.merged))
        return false;
    return DecodeEdges(b, count, inside, mask, read);
}

int FineSampleCount(Point a0, Point a1)
{
    return std::min(kFineMaxSamples, std::max(std::abs(a1.x - a0.x), std::abs(a1.y - a0.y)) + 1);
}

// Takes n samples from the picture's budget; false when it is spent: a
// picture full of bar-like clutter must not keep the reader for seconds.
bool SpendSamples(int64_t n)
{
    int64_t& budget = LinearReaderState().sampleBudget;
    if (budget < n)
        return false;
    budget -= n;
    return true;
}

// Whole-pixel profile: one sample per pixel of the line's longer axis, at the
// given relative edge threshold.
bool ReadLinePairFine(Point a0, Point a1, Point b0, Point b1, int threshold, LinePairBuffers& b, LineRead& read)
{
    const int count = FineSampleCount(a0, a1);
    if (count < 16)
        return false;
    const auto scaled = [](Point p) { return Point{16 * p.x + 8, 16 * p.y + 8}; };
    b.lineA = LineKey{scaled(a0), scaled(a1), count};
    b.lineB = LineKey{scaled(b0), scaled(b1), count};
    b.recent.sample(b.lineA, b.samplesA);
    b.recent.sample(b.lineB, b.samplesB);
    const LineSpan inside = InsidePicture(a0, a1, count);
    if (!EdgesOfProfiles(b, threshold, 8))
        return false;
    return DecodeEdges(b, count, inside, LineEnableMask(), read) || DecodeByInk(b, count, inside, read);
}

// The finer profile: `count` points between the ends, a low edge threshold.
bool ReadLinePairSubPixel(Point a0, Point a1, Point b0, Point b1, int count, LinePairBuffers& b, LineRead& read)
{
    const auto scaled = [](Point p) { return Point{16 * p.x + 8, 16 * p.y + 8}; };
    b.lineA = LineKey{scaled(a0), scaled(a1), count};
    b.lineB = LineKey{scaled(b0), scaled(b1), count};
    b.recent.sample(b.lineA, b.samplesA);
    b.recent.sample(b.lineB, b.samplesB);
    const LineSpan inside = InsidePicture(a0, a1, count);
    if (!EdgesOfProfiles(b, 24, 3))
        return false;
    return DecodeEdges(b, count, inside, LineEnableMask(), read) || DecodeByInk(b, count, inside, read);
}

// The last try on a line shorter than half the finer profile: the same
// profile at two points a pixel. A small picture's line gets five or more
// of the 1040 points on each pixel, and there the edges of blurred modules
// of a pixel or two can come out where at two a pixel they read.
bool ReadLinePairTwoPerPixel(Point a0, Point a1, Point b0, Point b1, LinePairBuffers& b, LineRead& read)
{
    const int pixels = std::max(std::abs(a1.x - a0.x), std::abs(a1.y - a0.y)) + 1;
    const int count = std::max(kFewestCoarsePoints, 2 * pixels);
    if (count >= kSubPixelSamples || !SpendSamples(2 * int64_t{count}))
        return false;
    return ReadLinePairSubPixel(a0, a1, b0, b1, count, b, read);
}

// Symbologies whose reads no check character vouches for by default: plain
// Interleaved and Industrial 2 of 5, Codabar and Code 39.
bool CheckCannotVouch(int validatorId)
{
    return validatorId == 11 || validatorId == 18 || validatorId == 20 || validatorId == 22;
}

// Whether a point (sixteenths of a pixel) lies inside the picture along the
// given axis (the one a line mainly runs along).
bool InsidePicture(Point p16, bool alongX)
{
    const PictureBounds& b = LinearReaderState().picture;
    return alongX ? p16.x >= 16 * b.x0 && p16.x <= 16 * b.x1 - 1 : p16.y >= 16 * b.y0 && p16.y <= 16 * b.y1 - 1;
}

// A read that its check cannot vouch for is confirmed by its quiet zones. A
// line that leaves the bars through their top or bottom can end on a false
// stop (or begin on a false start) and read the symbol cut short; so can one
// whose light beyond an end is no paper but the picture's edge. Its quiet
// zones are looked at on lines four modules to either side: a symbol's zones
// are light over its bars' whole height and lie inside the picture.
bool QuietBesideEnds(Point from, Point to, const LineRead& r)
{
    const double length = Length(from, to);
    const double symbol = (r.lastEdge - r.firstEdge) * length;
    const double narrow = r.narrow * length;
    if (length <= 0 || symbol <= 0 || narrow <= 0)
        return false;
    const double ux = (double(to.x) - from.x) / length, uy = (double(to.y) - from.y) / length;
    const bool alongX = std::abs(ux) >= std::abs(uy);
    const auto at = [&](double t, double across, double along) {
        const double x = from.x + ux * (t * length + along) - uy * across;
        const double y = from.y + uy * (t * length + along) + ux * across;
        return Point{static_cast<int32_t>(std::lround(16 * x + 8)), static_cast<int32_t>(std::lround(16 * y + 8))};
    };
    uint8_t samples[kFineMaxSamples];
    const int symbolCount = std::clamp(static_cast<int>(symbol), 16, kFineMaxSamples);
    SampleLineSubPixel(at(r.firstEdge, 0, 0), at(r.lastEdge, 0, 0), samples, symbolCount, 0);
    const auto [darkAt, lightAt] = std::minmax_element(samples, samples + symbolCount);
    const int ink = *darkAt;
    // Each zone's darkest sample, and the lightest paper any zone shows.
    int darkest[6], zones = 0, paper = *lightAt;
    const int zoneCount = std::clamp(static_cast<int>(4 * narrow), 8, kFineMaxSamples);
    for (double side : {-4 * narrow, 0.0, 4 * narrow})
        for (int end = 0; end < 2; ++end) {
            const double t = end == 0 ? r.firstEdge : r.lastEdge, out = end == 0 ? -1 : 1;
            const Point near = at(t, side, out * 1.5 * narrow), far = at(t, side, out * 5 * narrow);
            // A close crop's zones lie beyond the picture: what of them it shows must be light.
            if (!InsidePicture(near, alongX) || !InsidePicture(far, alongX)) {
                if (r.closeCrop)
                    continue;
                return false;
            }
            SampleLineSubPixel(near, far, samples, zoneCount, 0);
            const auto [zoneDark, zoneLight] = std::minmax_element(samples, samples + zoneCount);
            darkest[zones++] = *zoneDark;
            paper = std::max<int>(paper, *zoneLight);
        }
    // A zone is paper: lighter than the middle between the symbol's ink and
    // the paper. A line that runs along the bars' blurred or smoothed ends
    // sees them at part of their contrast, and so do its zones among the
    // bars: measured against that line alone, they pass for light.
    const int threshold = (ink + paper) / 2;
    for (int z = 0; z < zones; ++z)
        if (darkest[z] < threshold)
            return false;
    return true;
}

bool AllReadsEqual(const RegionSlots& s)
{
    const int n = s.required;
    const ReadSlot& last = s.slot[n - 1];
    for (int i = 0; i < n; ++i) {
        const ReadSlot& r = s.slot[i];
        if (r.length <= 0 || r.length != last.length || r.validatorId != last.validatorId ||
            std::memcmp(r.text, last.text, static_cast<size_t>(r.length)) != 0)
            return false;
    }
    return true;
}

}  // namespace

void SampleLineSubPixel(Point from, Point to, uint8_t* out, int count, int invert)
{
    if (count <= 0)
        return;
    // Outside the image the nearest edge pixel stands in, not a middle grey: a
    // picture cropped close around its symbol keeps the light of its quiet
    // zones up to and beyond its edge instead of gaining a false edge there.
    const WorkingImage& image = CurrentImage();
    // The sampler reads a point from it and its right and lower neighbours,
    // so the last column and row are reached from a sixteenth inside.
    ScanLinePoints points(from.x, from.y, to.x, to.y, count, 16 * (image.width - 1) - 1, 16 * (image.height - 1) - 1);
    constexpr int kChunk = 256;
    int32_t xs[kChunk], ys[kChunk];
    for (int done = 0; done < count; done += kChunk) {
        const int n = std::min(kChunk, count - done);
        points.next(n, xs, ys);
        SamplePointList(xs, ys, n, 128, out + done);
    }
    if (invert)
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(255 - out[i]);
}

namespace {

void ClearSlots(RegionSlots& slots, int requiredReads)
{
    slots.count = 0;
    slots.required = std::clamp(requiredReads, 1, kSlots);
    for (ReadSlot& s : slots.slot)
        s.length = 0;
}

// Reads the region's line pairs, made by pairAt at each step down its
// sides, until the last `slots.required` reads agree; true then, with that
// read in `read` and its pair in `at`.
template <class PairAt>
bool ReadLinePairs(double side, PairAt pairAt, RegionSlots& slots, LinePairBuffers& buffers, LineRead& read,
                   LinePair& at)
{
    const int step = std::max(1, static_cast<int>(side) / 20);
    for (int f = step, pairs = 0; pairs * step < side; f += step, ++pairs) {
        const LinePair p = pairAt(f);
        if (slots.count == kSlots)
            slots.count = 0;
        const int threshold = pairs == 0 ? 90 : (pairs % 2 == 1 ? 50 : 90);
        read.found = false;
        if (!SpendSamples(2 * FineSampleCount(p.a0, p.a1) + 2 * kSubPixelSamples))
            return false;
        if (!ReadLinePairFine(p.a0, p.a1, p.b0, p.b1, threshold, buffers, read) &&
            !ReadLinePairSubPixel(p.a0, p.a1, p.b0, p.b1, kSubPixelSamples, buffers, read) &&
            !ReadLinePairTwoPerPixel(p.a0, p.a1, p.b0, p.b1, buffers, read))
            continue;
        if (CheckCannotVouch(read.validatorId) && !QuietBesideEnds(p.a0, p.a1, read))
            continue;
        at = p;
        ReadSlot& s = slots.slot[slots.count++];
        s.length = std::min(read.length, kRegionReadText);
        std::memcpy(s.text, read.text, static_cast<size_t>(s.length));
        s.validatorId = read.validatorId;
        s.direction = read.direction;
        if ((slots.slot[0].length > 0 || slots.slot[1].length > 0) && AllReadsEqual(slots))
            return true;
    }
    return false;
}

// The accepted read, its edges brought back from the lengthened line `at`
// to fractions of the region's width there.
void StoreRegionRead(const LineRead& read, const LinePair& at, RegionRead& out)
{
    const double leadIn = Length(at.a0, at.r0), lineLength = std::max(1.0, Length(at.a0, at.a1));
    const double regionWidth = std::max(1.0, Length(at.r0, at.r1));
    const auto inRegion = [&](double t) { return t < 0 ? t : (t * lineLength - leadIn) / regionWidth; };
    std::memcpy(out.text, read.text, static_cast<size_t>(read.length));
    out.length = read.length;
    out.validatorId = read.validatorId;
    out.direction = read.direction;
    out.firstEdge = inRegion(read.firstEdge);
    out.lastEdge = inRegion(read.lastEdge);
    out.beforeFirst = inRegion(read.beforeFirst);
    out.afterLast = inRegion(read.afterLast);
    out.lineEdges = read.lineEdges;
    out.firstIndex = read.firstIndex;
    out.lastIndex = read.lastIndex;
}

// While it lives, line samples are spent from the budget of the lines
// across a region's sides, which then keeps what is left: those lines take
// nothing from the regular lines of later regions and passes.
class AcrossSidesSpending {
public:
    AcrossSidesSpending() : state_(LinearReaderState()), regular_(state_.sampleBudget)
    {
        state_.sampleBudget = state_.acrossSidesBudget;
    }
    ~AcrossSidesSpending()
    {
        state_.acrossSidesBudget = state_.sampleBudget;
        state_.sampleBudget = regular_;
    }
    AcrossSidesSpending(const AcrossSidesSpending&) = delete;
    AcrossSidesSpending& operator=(const AcrossSidesSpending&) = delete;

private:
    LinearState& state_;
    int64_t regular_;
};

}  // namespace

int ReadLinearRegion(const SymbolQuad& q, int requiredReads, RegionRead& out)
{
    const WorkingImage& image = CurrentImage();
    // A region longer than the picture it lies in is no symbol's. Each
    // extent against the picture's own along that axis: a column-scan
    // region in a tall picture runs along its height, not its width.
    if (std::abs(q.p[0].x - q.p[1].x) > 1.2 * image.width || std::abs(q.p[0].y - q.p[1].y) > 1.2 * image.height)
        return 0;
    const double side = Length(q.p[0], q.p[2]);
    RegionSlots* slots = static_cast<RegionSlots*>(WorkPoolAlloc(sizeof(RegionSlots)));
    LinePairBuffers* buffers = static_cast<LinePairBuffers*>(WorkPoolAlloc(sizeof(LinePairBuffers)));
    void* blocks[2] = {slots, buffers};
    if (slots == nullptr || buffers == nullptr) {
        WorkPoolFree(blocks, 2);
        return 0;
    }
    buffers->recent.clear();
    ClearSlots(*slots, requiredReads);
    LineRead read{};
    LinePair at{};
    bool accepted = ReadLinePairs(
        side, [&](int f) { return PairAlongSides(q, f); }, *slots, *buffers, read, at);
    // Bars whose ends are torn or crumpled (a bag's folds) give the region a
    // top edge askew, and lines along it cross the bars at its slant. Such a
    // region's lines that read nothing are read once more square to its
    // sides, which follow the bars; what its first lines read still counts
    // toward the reads that must agree.
    if (!accepted && EdgesDisagree(q)) {
        const AcrossSidesSpending spending;
        accepted = ReadLinePairs(
            side, [&](int f) { return PairAcrossSides(q, f); }, *slots, *buffers, read, at);
    }
    if (accepted)
        StoreRegionRead(read, at, out);
    WorkPoolFree(blocks, 2);
    return accepted ? 1 : 0;
}

}  // namespace barvex
