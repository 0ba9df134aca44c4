#include "linear_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "front_end.h"
#include "image.h"
#include "linear_state.h"
#include "locator_internal.h"
#include "scan_line_reader.h"
#include "symbology_table.h"
#include "work_pool.h"

namespace barvex {
namespace {

constexpr int kPassCapacity = 100;
constexpr int64_t kSamplesPer100Pixels = 25;
constexpr int64_t kMinSampleBudget = 400000;
// The lines across the sides of regions with askew edges, a last try, may
// take this share of it on top.
constexpr int64_t kAcrossSidesShare = 4;

int Distance(Point a, Point b)
{
    return static_cast<int>(std::hypot(double(a.x) - b.x, double(a.y) - b.y));
}

Point Add(Point a, Point b, Point minus)
{
    return Point{a.x + b.x - minus.x, a.y + b.y - minus.y};
}

Point Lerp(Point a, Point b, double t)
{
    return Point{static_cast<int32_t>(std::lround(a.x + (b.x - a.x) * t)),
                 static_cast<int32_t>(std::lround(a.y + (b.y - a.y) * t))};
}

// The scan order: a row-scan region runs left to right, a column-scan region top to bottom.
void PutInScanOrder(SymbolQuad& q, uint8_t kind)
{
    const bool turn = kind == kRegionRowScan ? q.p[1].x < q.p[0].x : q.p[1].y < q.p[0].y;
    if (turn) {
        std::swap(q.p[0], q.p[3]);
        std::swap(q.p[1], q.p[2]);
    }
}

// A side much longer than its opposite is brought back into a parallelogram.
void SquareQuad(SymbolQuad& q)
{
    Point* p = q.p;
    const int l01 = Distance(p[0], p[1]), l23 = Distance(p[2], p[3]);
    const int l02 = Distance(p[0], p[2]), l13 = Distance(p[1], p[3]);
    if (l01 * 10 > l23 * 12) {
        if (l02 * 10 > l13 * 12)
            p[2] = Add(p[0], p[3], p[1]);
        if (l13 * 10 > l02 * 12)
            p[3] = Add(p[1], p[2], p[0]);
    } else if (l23 * 10 > l01 * 12) {
        if (l02 * 10 > l13 * 12)
            p[0] = Add(p[2], p[1], p[3]);
        if (l13 * 10 > l02 * 12)
            p[1] = Add(p[3], p[0], p[2]);
    }
}

// Cuts off what follows the symbol on its line as a region of its own when
// the symbol covers less than 60 % of the line's edges and more than 30 % lie
// beyond it; then moves the ends onto the symbol's outer edges.
void TrimAndSplit(SymbolQuad& q, const RegionRead& read, LinearCandidateList& list, uint8_t kind)
{
    const int n = read.lineEdges, s = read.firstIndex, e = read.lastIndex;
    double cut = -1;
    bool cutAfter = false;
    if (n * 0.6 > std::abs(e - s)) {
        if (n - e > n * 0.3 && read.afterLast > 0) {
            cut = read.afterLast;
            cutAfter = true;
        } else if (s > n * 0.3 && read.beforeFirst > 0) {
            cut = read.beforeFirst;
        }
    }
    Point* p = q.p;
    if (cut > 0 && list.count < kMaxLinearRegions) {
        SymbolQuad rest = q;
        const Point top = Lerp(p[0], p[1], cut), bottom = Lerp(p[2], p[3], cut);
        if (cutAfter) {
            rest.p[0] = top;
            rest.p[2] = bottom;
        } else {
            rest.p[1] = top;
            rest.p[3] = bottom;
        }
        list.quads[list.count] = rest;
        list.kinds[list.count] = kind;
        ++list.count;
    }
    const SymbolQuad old = q;
    p[0] = Lerp(old.p[0], old.p[1], read.firstEdge);
    p[2] = Lerp(old.p[2], old.p[3], read.firstEdge);
    p[1] = Lerp(old.p[0], old.p[1], read.lastEdge);
    p[3] = Lerp(old.p[2], old.p[3], read.lastEdge);
}

// A duplicate has the same length, bytes and type as a stored result.
bool AlreadyStored(const LinearArea& area, int stored, const RegionRead& read, int type)
{
    for (int i = 0; i < stored; ++i) {
        const LinearResult& r = area.records[i];
        if (r.length == read.length && r.symbologyId == type &&
            std::memcmp(r.text, read.text, static_cast<size_t>(read.length)) == 0)
            return true;
    }
    return false;
}

void PrepareLinearRegions()
{
    LinearCandidateList& list = Candidates();
    std::memset(&list, 0, sizeof list);
    const WorkingImage& image = CurrentImage();
    const int w = image.width, h = image.height;
    if (w <= 32 || h <= 32)
        return;
    const SymbolQuad band{{{16, 16}, {w - 16, 16}, {16, h - 16}, {w - 16, h - 16}}};
    LocateLinearRegions(band);
    for (int i = 0; i < list.count; ++i)
        PutInScanOrder(list.quads[i], list.kinds[i]);
}

int RunLinearPass(LinearArea& area)
{
    WriteStageLog("C1D_PreBefore");
    PrepareLinearRegions();
    WriteStageLog("C1D_PreAfter");
    WriteStageLog("C1D_InfoBfore");
    LinearCandidateList& list = Candidates();
    int stored = 0, reads = 0;
    const int limit = std::max(1, std::min(Settings().linearResultLimit, kLinearAreaRecords));
    RegionRead* read = static_cast<RegionRead*>(WorkPoolAlloc(sizeof(RegionRead)));
    for (int region = 0; read != nullptr && region < list.count; ++region) {
        if (reads >= kPassCapacity || LinearReaderState().sampleBudget <= 0)
            break;
        SymbolQuad quad = list.quads[region];
        if (!ReadLinearRegion(quad, Settings().linearScanMode, *read))
            continue;
        ++reads;
        LinearReaderState().current = CurrentRead{1, read->validatorId, read->length};
        SquareQuad(quad);
        TrimAndSplit(quad, *read, list, list.kinds[region]);
        const int type = ReportedType(read->validatorId);
        const int length = std::min(read->length, BARVEX_TEXT_SLOT);
        read->length = length;
        if (!AlreadyStored(area, stored, *read, type)) {
            LinearResult& r = area.records[stored];
            std::memcpy(r.text, read->text, static_cast<size_t>(length));
            r.length = static_cast<uint16_t>(length);
            r.quad = quad;
            r.symbologyId = type;
            ++stored;
            area.records[0].count = stored;
        }
        if (stored >= limit)
            break;
    }
    if (read != nullptr) {
        void* block = read;
        WorkPoolFree(&block, 1);
    }
    WriteStageLog("C1D_InfoAfter");
    if (stored > 0) {
        WriteStageLog("C1D_InfoSuc");
        return 1;
    }
    LinearReaderState().current = CurrentRead{0, 255, 0};
    area.valid = 0;
    WriteStageLog("C1D_InfoFail");
    return 0;
}

// A picture cropped close around its symbol leaves the locator no margin: its
// search band keeps 16 pixels from the edges, and bars that run to the edge
// end there. Such pictures are small: the pass reads them with a border of
// their own edge pixels around them, and the quads come back to the picture.
// Small pictures are also where modules are one or two pixels wide, which the
// smoothing blurs away: the caller's own pixels are read first, the smoothed
// ones (better on noise) when they gave nothing.
constexpr int kBorder = 32;
constexpr int64_t kMaxBorderedPixels = 640 * 480;

// The levels that a twentieth of the picture's pixels stay below and reach.
void DarkAndLight(const uint8_t* pixels, int64_t n, int* dark, int* light)
{
    int64_t histogram[256] = {};
    for (int64_t i = 0; i < n; ++i)
        ++histogram[pixels[i]];
    int64_t below = 0, above = 0;
    *dark = 0;
    *light = 255;
    for (int v = 0; v < 256 && (below += histogram[v]) * 20 < n; ++v)
        *dark = v + 1;
    for (int v = 255; v > 0 && (above += histogram[v]) * 20 < n; --v)
        *light = v - 1;
}

// Left and right, the border continues each edge pixel that is light; a dark
// one (a bar that the picture's edge cuts) is not drawn out into a wide bar:
// the border takes the picture's light there, as a quiet zone. Above and
// below, the first and last rows repeat, so upright bars that the picture
// cuts run on.
int RunBorderedPass(LinearArea& area, const uint8_t* source)
{
    WorkingImage& image = CurrentImage();
    const WorkingImage original = image;
    const int w = original.width, h = original.height, W = w + 2 * kBorder, H = h + 2 * kBorder;
    int dark = 0, light = 255;
    DarkAndLight(source, int64_t{w} * h, &dark, &light);
    const auto beyond = [&](uint8_t v) { return static_cast<uint8_t>(2 * v >= dark + light ? v : light); };
    std::vector<uint8_t> bordered(static_cast<size_t>(W) * H);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = source + static_cast<size_t>(y) * w;
        uint8_t* out = &bordered[static_cast<size_t>(y + kBorder) * W];
        std::fill(out, out + kBorder, beyond(row[0]));
        std::memcpy(out + kBorder, row, static_cast<size_t>(w));
        std::fill(out + kBorder + w, out + W, beyond(row[w - 1]));
    }
    for (int y = 0; y < H; ++y) {
        const int from = std::clamp(y, kBorder, kBorder + h - 1);
        if (from != y)
            std::memcpy(&bordered[static_cast<size_t>(y) * W], &bordered[static_cast<size_t>(from) * W],
                        static_cast<size_t>(W));
    }
    image = WorkingImage{bordered.data(), W, H};
    SelectImageSampler(image.pixels, W, H);
    LinearReaderState().picture = PictureBounds{kBorder, kBorder, kBorder + w, kBorder + h};
    const int found = RunLinearPass(area);
    image = original;
    LinearReaderState().picture = PictureBounds{0, 0, w, h};
    SelectImageSampler(image.pixels, w, h);
    for (int i = 0; found && i < area.records[0].count; ++i)
        for (Point& p : area.records[i].quad.p)
            p = Point{std::clamp(p.x - kBorder, 0, w - 1), std::clamp(p.y - kBorder, 0, h - 1)};
    return found;
}

// The line samples the region reads of one picture may take: a quarter of its
// pixels (a symbol that fills a camera frame needs far less), and at least
// what a small picture's symbols need.
int64_t SampleBudget(int width, int height)
{
    return std::max<int64_t>(kMinSampleBudget, kSamplesPer100Pixels * int64_t{width} * height / 100);
}

}  // namespace

int ReadLinearSymbols(LinearArea& area)
{
    LinearReaderState().current = CurrentRead{0, 255, 0};
    area.valid = 0;
    const WorkingImage& image = CurrentImage();
    LinearReaderState().picture = PictureBounds{0, 0, image.width, image.height};
    LinearReaderState().sampleBudget = SampleBudget(image.width, image.height);
    LinearReaderState().acrossSidesBudget = SampleBudget(image.width, image.height) / kAcrossSidesShare;
    const bool small = int64_t{image.width} * image.height <= kMaxBorderedPixels && image.width > 0 && image.height > 0;
    const uint8_t* caller = CallerPixels();
    bool found = false;
    if (!small) {
        found = RunLinearPass(area) != 0;
    } else {
        found = caller != nullptr && RunBorderedPass(area, caller) != 0;
        // The smoothed pixels are read only where the caller's showed a
        // region that did not read.
        if (!found && (caller == nullptr || Candidates().count > 0))
            found = RunBorderedPass(area, image.pixels) != 0;
    }
    if (!found)
        return 0;  // the rows keep their remembered reads
    area.valid = 1;
    ResetAllRows();
    return 1;
}

}  // namespace barvex
