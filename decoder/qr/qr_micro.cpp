// The Micro QR symbol from its located finder: the perspective of the symbol,
// its correction along the timing patterns, the format information and the
// module grid.
#include "qr_micro.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_codewords.h"
#include "qr_reader.h"
#include "qr_state.h"

namespace barvex {

namespace {

constexpr int kMaxPairs = 96;
constexpr int kMaxLineSamples = 1280;
constexpr int kMaxEdgesPerLine = 64;
constexpr int kMaxEdgesPerBorder = 34;

// Grid and image points of the transform's fit.
struct FitPairs {
    int32_t image[2 * kMaxPairs];
    int32_t grid[2 * kMaxPairs];
    int count = 0;
    void add(Point p, int32_t hu, int32_t hv)
    {
        if (count == kMaxPairs)
            return;
        image[2 * count] = p.x;
        image[2 * count + 1] = p.y;
        grid[2 * count] = hu;
        grid[2 * count + 1] = hv;
        ++count;
    }
};

// Symbol number to version and size.
void versionOf(int symbolNumber, MicroQrFormat* f)
{
    static const int kVersion[8] = {1, 2, 2, 3, 3, 4, 4, 4};
    f->version = kVersion[symbolNumber];
    f->size = 9 + 2 * f->version;
}

bool insideImage(Point p)
{
    const WorkingImage& img = CurrentImage();
    return p.x >= 0 && p.y >= 0 && p.x < 16 * img.width && p.y < 16 * img.height;
}

bool mapHalf(const PerspectiveTransform& t, int32_t hu, int32_t hv, Point* out)
{
    int32_t x, y;
    if (!MapGridPoint(&t, hu, hv, &x, &y))
        return false;
    *out = Point{x, y};
    return insideImage(*out);
}

// One sampled straight line between two grid points (half modules) and the
// edges found on it, each placed back on the grid along the line.
struct GridLine {
    int32_t hu0, hv0, hu1, hv1;  // half modules
    int edgeCount = 0;
    Point edgeImage[2 * kMaxEdgesPerLine];
    double edgeGrid[2 * kMaxEdgesPerLine];  // fraction of the way from the first grid point
    bool edgeBrightens[2 * kMaxEdgesPerLine];
};

bool sampleGridLine(const PerspectiveTransform& t, GridLine& line)
{
    Point a, b;
    if (!mapHalf(t, line.hu0, line.hv0, &a) || !mapHalf(t, line.hu1, line.hv1, &b))
        return false;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int m = std::max(std::abs(dx), std::abs(dy));
    uint8_t samples[kMaxLineSamples];
    const int n = SampleSubpixelLine(a.x, a.y, b.x, b.y, samples, kMaxLineSamples);
    if (n < 3 || m == 0)
        return false;
    int32_t rising[kMaxEdgesPerLine], falling[kMaxEdgesPerLine];
    EdgeListScan scan{samples, n, 307, 15, rising, 0, kMaxEdgesPerLine, falling, 0, kMaxEdgesPerLine};
    FindEdgesByCentroid(scan);
    // Along the line the grid runs projectively: the denominators at both
    // ends turn an image fraction into a grid fraction.
    const double d0 = double(t.a31) * line.hu0 + double(t.a32) * line.hv0 + double(t.a33);
    const double d1 = double(t.a31) * line.hu1 + double(t.a32) * line.hv1 + double(t.a33);
    auto place = [&](int32_t position, bool brightens) {
        // The centroid of a step between samples j and j + 1 is 16j + 8, that
        // is sample j + 0.5; sample k lies 16k/m of the way from a to b.
        const double ti = double(position) / m;
        const double denominator = (1 - ti) * d1 + ti * d0;
        if (denominator == 0)
            return;
        const double fraction = ti * d0 / denominator;
        if (!(fraction > -0.5 && fraction < 1.5))  // also NaN: a degenerate transform
            return;
        line.edgeImage[line.edgeCount] =
            Point{a.x + int32_t(std::lround(ti * dx)), a.y + int32_t(std::lround(ti * dy))};
        line.edgeGrid[line.edgeCount] = fraction;
        line.edgeBrightens[line.edgeCount] = brightens;
        ++line.edgeCount;
    };
    for (int i = 0; i < scan.risingCount; ++i)
        place(scan.rising[i], true);
    for (int i = 0; i < scan.fallingCount; ++i)
        place(scan.falling[i], false);
    return true;
}

// CollectTimingEdges for one border (0 the top row, 1 the left column), out
// to module `extent`: the edges between the modules along the timing
// pattern, and the symbol's outer edge across the finder and the dark
// timing modules. Grid points are given as (along, across) and swapped for
// the left border. Returns the number of edges along the pattern.
int collectTimingEdges(const PerspectiveTransform& t, int border, int extent, int polarity, FitPairs& pairs)
{
    auto add = [&](Point p, int along, int across) {
        if (border == 0)
            pairs.add(p, along, across);
        else
            pairs.add(p, across, along);
    };
    int alongCount = 0;
    // Along the middle of the timing row, from the finder's last module to
    // one module past the extent: every module boundary from 6.5 on is an edge.
    GridLine row;
    row.hu0 = 2 * 5 + 1;
    row.hu1 = 2 * (extent + 1) + 1;
    row.hv0 = row.hv1 = 1;
    if (border == 1) {
        std::swap(row.hu0, row.hv0);
        std::swap(row.hu1, row.hv1);
    }
    if (sampleGridLine(t, row)) {
        const double span = 2 * (extent + 1) + 1 - 11;
        for (int i = 0; i < row.edgeCount && alongCount < kMaxEdgesPerBorder; ++i) {
            const double h = 11 + row.edgeGrid[i] * span;
            const int boundary = int(std::lround(h / 2.0)) * 2;  // 2u + 2 between modules u and u + 1
            const int u = boundary / 2 - 1;
            if (u < 6 || u > extent || std::fabs(h - boundary) > 0.6)
                continue;
            // After an even module (dark) the row brightens, after an odd one it darkens.
            const bool brightens = (u % 2 == 0) == (polarity != 0);
            if (row.edgeBrightens[i] != brightens)
                continue;
            add(row.edgeImage[i], boundary, 1);
            ++alongCount;
        }
    }
    // Across the border at the finder's modules and the dark timing modules:
    // from the quiet zone into the symbol the edge lies on the outer edge.
    for (int u = 1; u <= extent; ++u) {
        if (u == 6 || u == 7 || (u > 7 && u % 2 == 1))
            continue;
        GridLine across;
        across.hu0 = across.hu1 = 2 * u + 1;
        across.hv0 = -3;
        across.hv1 = 3;
        if (border == 1) {
            std::swap(across.hu0, across.hv0);
            std::swap(across.hu1, across.hv1);
        }
        if (!sampleGridLine(t, across))
            continue;
        int best = -1;
        double bestOff = 0.8;
        for (int i = 0; i < across.edgeCount; ++i) {
            const double h = -3 + across.edgeGrid[i] * 6;
            if (across.edgeBrightens[i] == (polarity != 0) || std::fabs(h) >= bestOff)
                continue;
            bestOff = std::fabs(h);
            best = i;
        }
        if (best >= 0)
            add(across.edgeImage[best], 2 * u + 1, 0);
    }
    return alongCount;
}

// FitTimingBorders: the transform refitted to the finder and the edges of
// both timing borders out to `extent`; both borders must show edges.
bool fitTimingBorders(MicroQrGeometry& g, int extent, int polarity)
{
    for (int pass = 0; pass < 2; ++pass) {
        FitPairs pairs;
        const int32_t finderGrid[5][2] = {{1, 13}, {1, 1}, {13, 1}, {13, 13}, {7, 7}};
        for (int i = 0; i < 4; ++i)
            pairs.add(g.finder.corners[i], finderGrid[i][0], finderGrid[i][1]);
        pairs.add(g.finder.centre, 7, 7);
        const int top = collectTimingEdges(g.transform, 0, extent, polarity, pairs);
        const int left = collectTimingEdges(g.transform, 1, extent, polarity, pairs);
        if (top < 2 || left < 2)
            return false;
        PerspectiveTransform refined{};
        if (!FitTransform(pairs.image, pairs.grid, pairs.count, &refined))
            return false;
        g.transform = refined;
    }
    return true;
}

// The transform in module coordinates: module u at half-module 2u + 1.
PerspectiveTransform moduleTransform(const PerspectiveTransform& t)
{
    PerspectiveTransform m = t;
    m.a13 = t.a11 + t.a12 + t.a13;
    m.a23 = t.a21 + t.a22 + t.a23;
    m.a33 = t.a31 + t.a32 + t.a33;
    m.a11 *= 2;
    m.a12 *= 2;
    m.a21 *= 2;
    m.a22 *= 2;
    m.a31 *= 2;
    m.a32 *= 2;
    return m;
}

// Allowed timing mismatches per line by size 11, 13, 15, 17.
int allowedTimingMismatches(int size)
{
    return size == 11 ? 0 : size == 17 ? 2 : 1;
}

bool timingHolds(const uint8_t* bits, int size)
{
    int row = 0, column = 0;
    for (int k = 8; k < size; ++k) {
        const int dark = k % 2 == 0;
        row += (bits[k] & 1) != dark;
        column += (bits[k * size] & 1) != dark;
    }
    const int allowed = allowedTimingMismatches(size);
    return row <= allowed && column <= allowed;
}

void transpose(uint8_t* bits, int size)
{
    for (int r = 0; r < size; ++r)
        for (int c = r + 1; c < size; ++c)
            std::swap(bits[r * size + c], bits[c * size + r]);
}

bool acceptedText(const QrSymbolState& st, int version)
{
    if (st.textLength <= 0)
        return false;
    if (version != 1)
        return true;
    if (st.textLength > 5)
        return false;
    for (int i = 0; i < st.textLength; ++i)
        if (st.text[i] < '0' || st.text[i] > '9')
            return false;
    return true;
}

// The outline: the images of the corner module centres, p0 top-left, p1
// top-right, p2 bottom-left, p3 bottom-right of the symbol as read.
bool setOutline(QrSymbolState& st, const PerspectiveTransform& t, int size, bool transposed)
{
    const int far = 2 * size - 1;
    const int corners[4][2] = {{1, 1}, {far, 1}, {1, far}, {far, far}};
    for (int i = 0; i < 4; ++i) {
        int32_t x, y;
        if (!MapGridPoint(&t, corners[i][0], corners[i][1], &x, &y))
            return false;
        st.outline.p[i] = Point{x >> 4, y >> 4};
    }
    if (transposed)
        std::swap(st.outline.p[1], st.outline.p[2]);
    return true;
}

// Binarises the sampled grey grid, checks the timing patterns and decodes;
// `clean` turns on the cleaning of isolated modules.
bool decodeSampledGrid(QrReader& r, MicroQrGeometry& g, const MicroQrFormat& f, bool clean)
{
    QrSymbolState& st = r.symbol;
    const int s = f.size;
    ModuleGrid grid{st.greyModules, st.bitGrid, s, s, st.polarity, clean ? 1 : 0, 10};
    if (!BinarizeModuleGrid(grid) || !timingHolds(st.bitGrid, s))
        return false;
    if (g.transposed)
        transpose(st.bitGrid, s);
    st.size = s;
    st.version = f.version;
    if (DecodeMicroQrCodewords(st, f.dataBits) != 0 || !acceptedText(st, f.version)) {
        st.textLength = 0;
        return false;
    }
    return true;
}

// SampleMicroQrGrid for one format reading.
int sampleMicroQrGrid(QrReader& r, MicroQrGeometry& g, const MicroQrFormat& f)
{
    QrSymbolState& st = r.symbol;
    const int s = f.size;
    if (s > 12 && !fitTimingBorders(g, 12, st.polarity))
        return 0;
    if (s > 14 && !fitTimingBorders(g, s - 1, st.polarity))
        return 0;
    const int m = int(g.finder.moduleMeasure + 0.4);
    GridSampling request{};
    request.transform = moduleTransform(g.transform);
    request.uHi = request.vHi = s - 1;
    request.rowStride = s;
    request.out = st.greyModules;
    request.userValue = 128;
    request.sampleRow = m < 9 ? SamplePointList : SampleMeanList;
    if (!SampleGridRows(request))
        return 0;
    // Small modules are cleaned of isolated ones first. Under strong noise
    // that cleaning takes a dark module between darker neighbours for a
    // light one, so a grid it spoils is read once more as binarised.
    const bool small = m < 9;
    if (!decodeSampledGrid(r, g, f, small) && !(small && decodeSampledGrid(r, g, f, false)))
        return 0;
    g.length = st.textLength;
    return setOutline(st, g.transform, s, g.transposed != 0) ? 1 : 0;
}

int decodeMicroQrGrid(QrReader& r, MicroQrGeometry& g)
{
    r.symbol.textLength = 0;
    g.length = 0;
    if (!ReadMicroQrFormat(g, r.symbol.polarity))
        return 0;
    const MicroQrGeometry saved = g;
    if (g.readings[0].size && sampleMicroQrGrid(r, g, g.readings[0]))
        return 1;
    if (!saved.readings[1].size)
        return 0;
    g = saved;
    g.transposed = 1;
    return sampleMicroQrGrid(r, g, g.readings[1]);
}

}  // namespace

int ReadMicroQrFormat(MicroQrGeometry& g, int polarity)
{
    int samples[15];
    bool inside[15];
    int k = 0;
    for (int v = 1; v <= 8; ++v, ++k) {
        Point p{0, 0};
        inside[k] = mapHalf(g.transform, 2 * 8 + 1, 2 * v + 1, &p);
        samples[k] = SamplePoint(p.x, p.y, 0);
    }
    for (int u = 7; u >= 1; --u, ++k) {
        Point p{0, 0};
        inside[k] = mapHalf(g.transform, 2 * u + 1, 2 * 8 + 1, &p);
        samples[k] = SamplePoint(p.x, p.y, 0);
    }
    // The range of the modules inside the picture. A module outside reads 0,
    // but so does a black one: a crisp symbol has those, and leaving them out
    // by their value would put every module on one side of the middle.
    int hi = -1, lo = 256;
    for (int i = 0; i < 15; ++i)
        if (inside[i]) {
            hi = std::max(hi, samples[i]);
            lo = std::min(lo, samples[i]);
        }
    if (hi < 0)
        return 0;
    const int mid = (hi + lo) / 2;
    int direct = 0, transposed = 0;
    for (int i = 0; i < 15; ++i) {
        const int bit = polarity ? samples[i] <= mid : samples[i] >= mid;
        direct |= bit << i;
        transposed |= bit << (14 - i);
    }
    const int words[2] = {direct, transposed};
    for (int i = 0; i < 2; ++i) {
        MicroQrFormat& f = g.readings[i];
        f = MicroQrFormat{0, 0, 0};
        const int v = DecodeMicroQrFormatInfo(words[i]);
        if (v == 0)
            continue;
        f.dataBits = (v >> 10) ^ 0x11;
        versionOf((v >> 12) ^ 4, &f);
    }
    return g.readings[0].size || g.readings[1].size;
}

int DecodeMicroQrSymbol(QrReader& r, const FinderSummary& finder)
{
    MicroQrGeometry g{};
    if (!LocateMicroQrFinder(finder, r.symbol.polarity, &g.finder))
        return 0;
    const int32_t grid[10] = {1, 13, 1, 1, 13, 1, 13, 13, 7, 7};
    int32_t image[10];
    for (int i = 0; i < 4; ++i) {
        image[2 * i] = g.finder.corners[i].x;
        image[2 * i + 1] = g.finder.corners[i].y;
    }
    image[8] = g.finder.centre.x;
    image[9] = g.finder.centre.y;
    if (!FitTransform(image, grid, 5, &g.transform))
        return 0;
    // Every Micro QR symbol reaches module 10.
    if (!fitTimingBorders(g, 10, r.symbol.polarity))
        return 0;
    return decodeMicroQrGrid(r, g);
}

}  // namespace barvex
