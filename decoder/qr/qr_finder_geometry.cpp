/*
 * Turns confirmed finders into the geometry a symbol is read with, and offers other ways to sample
 * the symbol. SetUpFinderGeometry must run before CorrectCurvedSymbol, which reads the layout code
 * and slot corners it stores. CorrectCurvedSymbol and ResampleSavedGroup write grey values
 * straight into the symbol's modules, while BlendSampleRows and FourthCornerGrid only produce
 * sample points. Units change along the way: finder corners are in sixteenths of a pixel, slot
 * corners in quarters, and fitted edge lines in whole pixels.
 */
#include "qr_finder_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_grouping.h"
#include "qr_reader.h"
#include "qr_state.h"

namespace barvex {

FinderSummary SummarizeFinder(const FinderPattern& f)
{
    FinderSummary s{};
    s.x = f.centreX >> 4;
    s.y = f.centreY >> 4;
    const double L = std::hypot(double((f.corners[1].x >> 4) - (f.corners[0].x >> 4)),
                                double((f.corners[1].y >> 4) - (f.corners[0].y >> 4)));
    // The corners lie in the middle of the outer ring, so a side spans six module pitches rather
    // than seven. With L = 60 the module size is 10 and the full side is 60 + 10 = 70.
    const float m = float(L) / 6.0f;
    s.side = int(L + m + 0.5);
    // The corners as grouping left them (refined), not the detection box.
    int xMin = f.corners[0].x, xMax = xMin, yMin = f.corners[0].y, yMax = yMin;
    for (const Point& c : f.corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    s.width = int(((xMax - xMin) >> 4) + m + 0.5f);
    s.height = int(((yMax - yMin) >> 4) + m + 0.5f);
    s.constant600 = 600;
    s.moduleSize = m;
    return s;
}

namespace {

FinderSummary summaryOf(const FinderPattern& f)
{
    return SummarizeFinder(f);
}

// Sixteenths to quarters of a pixel; the shift rounds negative coordinates down.
Point quarter(Point p)
{
    return Point{p.x >> 2, p.y >> 2};
}

// order: the corner for refImage 0..3 (c3-first or c2-first).
void fillSlot(FinderSlot& slot, const FinderPattern& f, const int* order)
{
    slot.summary = summaryOf(f);
    for (int i = 0; i < 4; ++i)
        slot.refImage[i] = quarter(f.corners[order[i]]);
    slot.refImage[4] = quarter(Point{f.centreX, f.centreY});
}

// Each table rotates the clockwise corner order, so refImage[0] is corner 3 or corner 2 and the
// rest follow clockwise.
const int kC3First[4] = {3, 0, 1, 2};
const int kC2First[4] = {2, 3, 0, 1};

}  // namespace

// Expects the group in the order its kind implies: slot 0 takes group[1] for every multi-finder
// layout, and group[0] goes to slot 1. Only layout 1 fills all three slots; the others leave the
// remaining slots as they were.
void SetUpFinderGeometry(QrReader& r, const FinderPattern* group, int count, int kind)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    g.layoutCode = kind == kFinderGroupThree      ? 1
                   : kind == kFinderGroupAdjacent ? 3
                   : kind == kFinderGroupDiagonal ? 4
                                                  : 0;
    st.layoutCode = g.layoutCode;
    double moduleSum = 0;
    for (int i = 0; i < count; ++i)
        moduleSum += summaryOf(group[i]).moduleSize;
    g.groupModuleSize = moduleSum / 3;
    switch (g.layoutCode) {
        case 1:
            fillSlot(g.slots[0], group[1], kC3First);
            fillSlot(g.slots[1], group[0], kC2First);
            fillSlot(g.slots[2], group[2], kC3First);
            break;
        case 3:
            fillSlot(g.slots[0], group[1], kC3First);
            fillSlot(g.slots[1], group[0], kC2First);
            break;
        case 4:
            fillSlot(g.slots[0], group[1], kC2First);
            fillSlot(g.slots[1], group[0], kC2First);
            break;
        default:
            fillSlot(g.slots[0], group[0], kC3First);
            break;
    }
}

// Fits x and y separately as quadratic polynomials of column and row, using least squares over 13
// known points, then samples every module through them. If either solve fails it returns before
// the sampling loop, so the grey modules keep their earlier values.
void CorrectCurvedSymbol(QrReader& r)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    // The fit needs twelve finder corners, and only layout 1 fills three slots.
    if (g.layoutCode != 1)
        return;
    const int n = st.size;
    double u[13], v[13], X[13], Y[13];
    int k = 0;
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 4; ++c, ++k) {
            u[k] = g.slots[s].refModule[c].x;
            v[k] = g.slots[s].refModule[c].y;
            // Quarter pixels become whole pixels here; the results are scaled by 16 again for
            // SamplePoint.
            X[k] = g.slots[s].refImage[c].x >> 2;
            Y[k] = g.slots[s].refImage[c].y >> 2;
        }
    // The thirteenth point ties down the corner that has no finder. For n = 25 it is module (18,
    // 18), the centre of the alignment pattern.
    u[12] = n - 7;
    v[12] = n - 7;
    X[12] = g.lastAlignmentCentre.x;
    Y[12] = g.lastAlignmentCentre.y;
    double cx[6], cy[6];
    for (int axis = 0; axis < 2; ++axis) {
        double a[36] = {}, b[6] = {};
        for (int i = 0; i < 13; ++i) {
            const double m[6] = {u[i] * u[i], v[i] * v[i], u[i] * v[i], u[i], v[i], 1.0};
            const double target = axis == 0 ? X[i] : Y[i];
            // Accumulates the normal equations, a = sum of m * mT and b = sum of m * target. This
            // r is a row index and hides the reader parameter.
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 6; ++c)
                    a[r * 6 + c] += m[r] * m[c];
                b[r] += m[r] * target;
            }
        }
        if (!SolveLinearSystem(a, b, 6))
            return;
        std::memcpy(axis == 0 ? cx : cy, b, sizeof b);
    }
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const double m[6] = {double(col) * col, double(row) * row, double(col) * row, double(col), double(row), 1};
            double x = 0, y = 0;
            for (int i = 0; i < 6; ++i) {
                x += cx[i] * m[i];
                y += cy[i] * m[i];
            }
            st.greyModules[row * n + col] = uint8_t(SamplePoint(int32_t(x + 1) * 16, int32_t(y + 1) * 16, 128));
        }
}

// The rectangle must lie inside the image, since nothing is clipped. The output is packed w bytes
// per row, not stride, so out needs w * h bytes; an empty rectangle leaves it untouched.
void EqualizeHistogram(const uint8_t* image, int stride, const int* r, uint8_t* out)
{
    const int w = r[2] - r[0] + 1, h = r[3] - r[1] + 1;
    if (w <= 0 || h <= 0)
        return;
    int64_t count[256] = {};
    for (int y = r[1]; y <= r[3]; ++y)
        for (int x = r[0]; x <= r[2]; ++x)
            ++count[image[y * stride + x]];
    uint8_t table[256];
    int64_t cumulative = 0;
    const double area = double(w) * h;
    for (int i = 0; i < 256; ++i) {
        cumulative += count[i];
        // Maps a level by the share of pixels at or below it. With 50 of 100 pixels the entry is
        // 127.5 - 0.5 = 127; the brightest level present gets int(254.5) = 254.
        table[i] = uint8_t(std::max(0, int(cumulative * 255.0 / area - 0.5)));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[y * w + x] = table[image[(r[1] + y) * stride + r[0] + x]];
}

// Takes points in sixteenths of a pixel but fits the line in whole pixels. It samples short
// profiles across the way from one point to the other, collects up to two edges from each and fits
// a line through them.
int FitFinderEdge(Point from, Point to, int mode, LineFit* line)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    if (len < 1)
        return 10;
    // Across the line, towards the outside: mode 1 to the right of the way, mode 2 to the left.
    const double side = mode == 1 ? 1.0 : -1.0;
    // For a way running straight down the screen, mode 1 gives the normal (-1, 0), so a lies 6
    // pixels to the right of the way and b 6 pixels to the left. Profiles are sampled from a to b.
    const double nx = -dy / len * side, ny = dx / len * side;
    const WorkingImage& img = CurrentImage();
    Point points[42];
    int count = 0;
    for (int step = 0; step < 20 && count < 42; ++step) {
        // The walk goes on past the second point, up to 2.85 times the distance, so a finder's
        // side is followed along the rest of the symbol's edge.
        const double t = 3.0 * step / 20.0;
        const double px = from.x + dx * t, py = from.y + dy * t;
        const Point a{int32_t((px - 6 * 16 * nx) / 16), int32_t((py - 6 * 16 * ny) / 16)};
        const Point b{int32_t((px + 6 * 16 * nx) / 16), int32_t((py + 6 * 16 * ny) / 16)};
        // A profile that leaves the image at either end is dropped whole, which can leave too few
        // points for a fit.
        if (a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0 || a.x >= img.width || b.x >= img.width || a.y >= img.height ||
            b.y >= img.height)
            continue;
        uint8_t samples[16];
        const int n = SampleLineWithPolarity(img, a, b, samples, 12, 0);
        int32_t edges[2];
        const int found = FindFallingEdges(samples, n, 130, 6, edges, 2);
        for (int e = 0; e < found && count < 42; ++e) {
            // Edge positions come in sixteenths of a sample; f is the fraction of the way from a
            // to b.
            const double f = (edges[e] / 16.0) / std::max(1, n - 1);
            const double ex = a.x + (b.x - a.x) * f, ey = a.y + (b.y - a.y) * f;
            if (std::fabs(ex * 16 - px) <= 80 + 6 * 16 && std::fabs(ey * 16 - py) <= 80 + 6 * 16)
                points[count++] = Point{int32_t(ex), int32_t(ey)};
        }
    }
    if (count < 3)
        return 10;
    const int axis = std::fabs(dx) > std::fabs(dy) ? 1 : 0;
    return FitLine(points, count, line, axis) ? 0 : 10;
}

int ResampleSavedGroup(QrReader& r)
{
    // Corner positions on a 48-unit grid for the bottom left, top left and top right finders, in
    // that order. Each list runs clockwise from the symbol's outer corner, so the saved group must
    // follow the same order.
    static const int kSquare[3][4][2] = {{{0, 48}, {0, 34}, {14, 34}, {14, 48}},
                                         {{0, 0}, {14, 0}, {14, 14}, {0, 14}},
                                         {{48, 0}, {48, 14}, {34, 14}, {34, 0}}};
    // Module centres on the same grid. Modules 6 and 14 fall on 14 and 34, exactly where kSquare
    // puts the inner finder corners.
    static const int kModuleAt[21] = {0, 2, 5, 8, 10, 12, 14, 17, 20, 22, 24, 26, 29, 32, 34, 36, 38, 41, 44, 46, 48};
    int32_t image[24], grid[24];
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) {
            const int i = 4 * f + c;
            image[2 * i] = r.stage.savedGroup[f].corners[c].x;
            image[2 * i + 1] = r.stage.savedGroup[f].corners[c].y;
            grid[2 * i] = kSquare[f][c][0];
            grid[2 * i + 1] = kSquare[f][c][1];
        }
    PerspectiveTransform t{};
    if (!FitTransform(image, grid, 12, &t))
        return 0;
    QrSymbolState& st = r.symbol;
    for (int row = 0; row < 21; ++row)
        for (int c = 0; c < 21; ++c) {
            int32_t x, y;
            // A failure here returns 0 after earlier modules have already been overwritten.
            if (!MapGridPoint(&t, kModuleAt[c], kModuleAt[row], &x, &y))
                return 0;
            st.greyModules[row * 21 + c] = uint8_t(SamplePoint(x, y, 0));
        }
    return 1;
}

// Shifts rows 2 to 6 four tenths of the way towards the row above: y values 100 and 110 give 106.
// The grid must not be g.samplePoints itself, or each row would blend with an already shifted one.
void BlendSampleRows(QrGeometry& g, const Point* grid, int n)
{
    for (int row = 2; row <= 6 && row < n; ++row)
        for (int k = 0; k < n; ++k) {
            const Point a = grid[(row - 1) * n + k], b = grid[row * n + k];
            g.samplePoints[row * n + k] = Point{int32_t(0.4 * a.x + 0.6 * b.x), int32_t(0.4 * a.y + 0.6 * b.y)};
        }
}

int FourthCornerGrid(QrReader& r, Point* points)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    // Works from the saved copy of an earlier 21 x 21 sampling, so that sampling must still be
    // marked valid.
    if (!g.samplePointsValid || g.samplePointsSize != 21)
        return 0;
    const int n = 21;
    const Point* grid = g.samplePointsCopy;
    const Point tl = grid[0], tr = grid[n - 1], bl = grid[(n - 1) * n];
    const Point trDown = grid[6 * n + n - 1], blRight = grid[(n - 1) * n + 6];
    const float m = st.moduleSize;
    Point corner;
    int moveBy;
    LineFit right, bottom;
    if (m > 3.2f && FitFinderEdge(tr, trDown, 1, &right) == 0 && FitFinderEdge(bl, blRight, 2, &bottom) == 0) {
        Point px;
        if (!IntersectLineFits(right, bottom, &px))
            return 0;
        corner = Point{px.x * 16, px.y * 16};
        moveBy = int(1.6 * m);
    } else {
        // For small modules or a failed edge fit, the lines through the outer module centres of
        // the two finders are intersected instead.
        Point px;
        if (!IntersectLines(Point{tr.x >> 4, tr.y >> 4}, Point{trDown.x >> 4, trDown.y >> 4},
                            Point{bl.x >> 4, bl.y >> 4}, Point{blRight.x >> 4, blRight.y >> 4}, &px))
            return 0;
        corner = Point{px.x * 16, px.y * 16};
        moveBy = int(8 * m);
    }
    // Towards module (0, 0), measured along the larger coordinate difference.
    const int dx = tl.x - corner.x, dy = tl.y - corner.y;
    const int major = std::max(std::abs(dx), std::abs(dy));
    if (major > 0) {
        // The larger difference moves by exactly moveBy and the other in proportion: with dx =
        // -320, dy = -300 and moveBy = 25, the corner shifts by (-25, -23).
        corner.x += int(int64_t(dx) * moveBy / major);
        corner.y += int(int64_t(dy) * moveBy / major);
    }
    const int32_t image[8] = {tl.x, tl.y, tr.x, tr.y, corner.x, corner.y, bl.x, bl.y};
    const int32_t square[8] = {0, 0, 20, 0, 20, 20, 0, 20};
    PerspectiveTransform t{};
    if (!FitTransform(image, square, 4, &t))
        return 0;
    // The caller's buffer must hold 441 points; a partly filled list counts as failure.
    PointList list{points, 0, 21 * 21};
    GridSampling request{};
    request.transform = t;
    request.uHi = 20;
    request.vHi = 20;
    request.rowStride = 21;
    if (!SampleGridRowsWithPoints(request, list) || list.count != 21 * 21)
        return 0;
    return 1;
}

}  // namespace barvex
