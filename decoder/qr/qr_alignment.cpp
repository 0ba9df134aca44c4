/*
 * Finds the alignment patterns of a QR symbol, builds from them a mapping of modules to image
 * positions and samples the grey value of the modules. PrepareQrSampling comes first: it fills a
 * table of expected centres, searches outward from the known finders, corrects the orientation and
 * estimates missing centres, or settles on one transform for the whole symbol. SampleQrGrid then
 * works from that transform when globalValid is set and from the table otherwise. Table positions
 * and mapped points are in quarter pixels, while search windows, model offsets and pixel reads are
 * in whole pixels.
 */
#include "qr_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image.h"
#include "primitives.h"
#include "qr_reader.h"
#include "qr_state.h"
#include "qr_symbol_geometry.h"
#include "qr_tables.h"

namespace barvex {

namespace {

// Large enough for a 7 by 7 table. With three finders, distance 1 holds 3 cells per finder, 9 in
// total, and distance 2 holds 5 per finder, 15 in total. The third list is fullest when two
// finders lie on a diagonal: 13 cells at distance 3 and 10 at distance 4, which makes 23.
constexpr int kRingCapacity[4] = {9, 15, 23, 15};

// Holds copies of table cells grouped by distance from the nearest finder, so what the search
// writes here reaches the table only through copyRingsBack. The second dimension is the largest
// entry of kRingCapacity.
struct RingLists {
    AlignmentCell cells[4][23];
    int count[4] = {0, 0, 0, 0};
};

bool insideImage(int x, int y)
{
    const WorkingImage& img = CurrentImage();
    return x >= 0 && y >= 0 && x < img.width && y < img.height;
}

// No bounds check: the caller must have passed the same point through insideImage.
int pixel(int x, int y)
{
    const WorkingImage& img = CurrentImage();
    return img.pixels[size_t(y) * img.width + x];
}

// ---- models ----

// Local offsets X0..X4 and Y0..Y4 of each model, around the centre (33, 33).
struct ModelShape {
    // Index 2 is the centre, 1 and 3 lie in the light ring, 0 and 4 in the dark ring. The narrow
    // models are not symmetric, so X and Y are kept apart.
    int X[5], Y[5];
};
const ModelShape kWideModels[4] = {{{-14, -7, 0, 7, 14}, {-14, -7, 0, 7, 14}},
                                   {{-20, -9, 0, 9, 20}, {-20, -9, 0, 9, 20}},
                                   {{-22, -11, 0, 11, 22}, {-22, -11, 0, 11, 22}},
                                   {{-25, -14, 0, 14, 25}, {-25, -14, 0, 14, 25}}};
const ModelShape kNarrowModels[4] = {{{-21, -7, 0, 14, 28}, {-21, -7, 0, 14, 21}},
                                     {{-21, -7, 0, 14, 28}, {-28, -14, 0, 14, 28}},
                                     {{-21, -7, 0, 14, 28}, {-28, -14, 0, 7, 21}},
                                     {{-24, -12, 0, 12, 24}, {-24, -12, 0, 12, 24}}};

// The 25 model points in listing order: centre, light ring, dark ring.
int modelPoints(const ModelShape& m, bool lastIsSquare, Point* out)
{
    // The order is a contract with MatchAlignmentModel, which takes entry 0 as the centre, 1 to 8
    // as light and 9 to 24 as dark.
    int n = 0;
    auto add = [&](int xi, int yi) { out[n++] = Point{33 + m.X[xi], 33 + m.Y[yi]}; };
    add(2, 2);
    for (int xi : {1, 2, 3})
        add(xi, 1);
    for (int xi : {1, 3})
        add(xi, 2);
    for (int xi : {1, 2, 3})
        add(xi, 3);
    for (int xi = 0; xi < 5; ++xi)
        add(xi, 0);
    for (int yi : {1, 2, 3}) {
        add(0, yi);
        add(4, yi);
    }
    for (int xi = 0; xi < 5; ++xi)
        add(xi, 4);
    // Replaces the lower-right corner point by one with equal offsets: the first narrow model has
    // X 28 and Y 21 there, so (61, 54) becomes (54, 54).
    if (lastIsSquare)
        out[24] = Point{33 + m.Y[4], 33 + m.Y[4]};
    return n;
}

// Projects the four models through the frame of each present finder, so that the offsets take on
// the local scale, rotation and slant. A point that cannot be mapped ends the work before
// modelsReady is set for that slot, and locateAlignmentPatterns passes over cells whose nearest
// slot is not ready.
void buildModels(QrReader& r)
{
    QrGeometry& g = r.geometry;
    const bool wide = g.pitch >= 2;
    for (FinderSlot& s : g.slots) {
        if (!SlotPresent(s))
            continue;
        for (int mi = 0; mi < 4; ++mi) {
            Point local[25];
            modelPoints(wide ? kWideModels[mi] : kNarrowModels[mi], !wide && mi == 0, local);
            int32_t x0, y0;
            if (!MapGridPoint(&s.frame, local[0].x, local[0].y, &x0, &y0))
                return;
            for (int i = 0; i < 25; ++i) {
                int32_t x, y;
                if (!MapGridPoint(&s.frame, local[i].x, local[i].y, &x, &y))
                    return;
                // Differences of quarter-pixel positions, brought to whole pixels and truncated
                // towards zero. Entry 0 is therefore (0, 0).
                s.models[mi].offsets[i] = Point{(x - x0) / 4, (y - y0) / 4};
            }
        }
        s.modelsReady = 1;
    }
}

// ---- table ----

bool finderCellPresent(QrReader& r, int which)  // 0 upper-left, 1 lower-left, 2 upper-right
{
    // Layout 1 has all three finders, 2 the two upper ones, 3 the two on the left, and 4 the
    // lower-left and upper-right pair.
    const int layout = r.geometry.layoutCode;
    switch (which) {
        case 0:
            return layout == 1 || layout == 2 || layout == 3;
        case 1:
            return layout == 1 || layout == 3 || layout == 4;
        default:
            return layout == 1 || layout == 2 || layout == 4;
    }
}

// Row j supplies v and column k supplies u, so a row shares one v and a column one u; SampleQrGrid
// relies on this for its patch borders. Cells start without a position and not found.
void fillTable(AlignmentTable& table, int n, int version)
{
    int P[8];
    QrAlignmentCentres(version, P);
    table.n = n;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            table.cells[j * n + k] = AlignmentCell{P[k], P[j], 0, 0, k, j, 0, 0};
}

// A table corner that falls on a finder has no alignment pattern. The finder's own corner module
// with the same grid coordinates stands in for it, for instance module (6, 6) of the upper-left
// finder, and its measured position makes the cell found from the start.
void presetFinderCell(QrReader& r, AlignmentTable& table, int j, int k, int slot)
{
    AlignmentCell& c = table.cells[j * table.n + k];
    const FinderSlot& s = r.geometry.slots[slot];
    for (int i = 0; i < 4; ++i)
        if (s.refModule[i].x == c.u && s.refModule[i].y == c.v) {
            c.x = s.refImage[i].x;
            c.y = s.refImage[i].y;
            c.found = 1;
            c.nearest = slot;
        }
}

// Distributes the cells to be searched by their distance to the nearest present finder, counted in
// table steps as the larger of the row and column difference. A corner whose finder is absent is
// listed too, which lets reorientAlignmentTable detect a turned symbol.
void sortAlignmentCells(QrReader& r, AlignmentTable& table, RingLists& rings)
{
    const int n = table.n;
    if (n < 2 || n > 7)
        return;
    const int layout = r.geometry.layoutCode;
    struct FinderCell {
        int j, k, slot;
    };
    // Listed in tie-break order: the first at a given distance wins.
    FinderCell order[3];
    int count = 0;
    auto push = [&](int which) {
        if (!finderCellPresent(r, which))
            return;
        static const int kj[3] = {0, 1, 0}, kk[3] = {0, 0, 1};
        order[count++] = FinderCell{kj[which] * (n - 1), kk[which] * (n - 1), which};
    };
    if (layout == 1) {
        push(2);
        push(1);
        push(0);
    } else if (layout == 3) {
        push(1);
        push(0);
    } else {
        push(2);
        push(1);
        push(0);
    }
    // The strict comparison below gives ties to the finder pushed first. In a 7 by 7 table with
    // layout 1, cell (3, 3) is 3 steps from each finder and goes to slot 2.
    for (int i = 0; i < n * n; ++i) {
        AlignmentCell& c = table.cells[i];
        if (layout == 1 ? (c.j == 0 && c.k == 0) : c.found)
            continue;
        int best = 1 << 30, slot = 0;
        for (int f = 0; f < count; ++f) {
            const int d = std::max(std::abs(c.j - order[f].j), std::abs(c.k - order[f].k));
            if (d < best) {
                best = d;
                slot = order[f].slot;
            }
        }
        // Distance 0 is the place of a present finder, where there is nothing to search.
        if (best == 0 || count == 0)
            continue;
        c.nearest = slot;
        const int ring = std::min(best, 5);
        // Distances 1 and 2 have lists of their own, 3 and 4 share the third, and 5 or more go to
        // the last.
        const int list = ring <= 2 ? ring - 1 : (ring <= 4 ? 2 : 3);
        if (rings.count[list] < kRingCapacity[list])
            rings.cells[list][rings.count[list]++] = c;
    }
}

// Adds every present slot's five reference points to a fit.
int addFinderPoints(QrReader& r, PerspectiveFit& fit, PerspectiveTransform* result, bool reset)
{
    // Room for three slots of five points with two coordinates.
    int32_t image[30], grid[30];
    int n = 0;
    for (const FinderSlot& s : r.geometry.slots) {
        if (!SlotPresent(s))
            continue;
        for (int i = 0; i < 5; ++i) {
            image[2 * n] = s.refImage[i].x;
            image[2 * n + 1] = s.refImage[i].y;
            grid[2 * n] = s.refModule[i].x;
            grid[2 * n + 1] = s.refModule[i].y;
            ++n;
        }
    }
    fit.imagePoints = image;
    fit.gridPoints = grid;
    fit.count = n;
    fit.reset = reset ? 1 : 0;
    fit.result = result;
    fit.scale = kPerspectiveScale;
    FitPerspective(fit, 0);
    // The arrays are local to this call, so the fit must not keep pointing at them.
    fit.imagePoints = fit.gridPoints = nullptr;
    return n;
}

// Adds cells to a fit already started, keeping the earlier pairs because reset is 0. With
// onlyFound false the caller vouches that the cells hold positions. Pairs beyond 60 are dropped,
// which a 7 by 7 table of 49 cannot reach.
int addCellPairs(PerspectiveFit& fit, const AlignmentCell* cells, int count, bool onlyFound)
{
    int32_t image[2 * 60], grid[2 * 60];
    int n = 0;
    for (int i = 0; i < count && n < 60; ++i) {
        if (onlyFound && !cells[i].found)
            continue;
        image[2 * n] = cells[i].x;
        image[2 * n + 1] = cells[i].y;
        grid[2 * n] = cells[i].u;
        grid[2 * n + 1] = cells[i].v;
        ++n;
    }
    fit.imagePoints = image;
    fit.gridPoints = grid;
    fit.count = n;
    fit.reset = 0;
    FitPerspective(fit, 0);
    fit.imagePoints = fit.gridPoints = nullptr;
    return n;
}

// Solves from the pairs given so far without adding new ones. More pairs can follow and the fit be
// solved again, as locateAlignmentPatterns does after a ring.
int solveFit(PerspectiveFit& fit)
{
    fit.count = 0;
    fit.reset = 0;
    return FitPerspective(fit, 1);
}

// Half the search window in modules, shrinking as the pattern grows in pixels: t from 4 to 6 gives
// 5, 7 to 9 gives 4, 10 to 12 gives 3, and 13 or more gives 2.
int halfWidthFor(int t)
{
    const int q = (t - 4) / 3;
    return q < 3 ? 5 - q : 2;
}

// A pattern found more than two and a half modules from where the search
// transform expects it is a look-alike in the data (a wide window on a
// symbol of large modules holds several); one such cell would shift a whole
// block of the piecewise sampling.
bool nearPrediction(const PerspectiveTransform& search, const AlignmentCell& c, Point found, const Point* window,
                    int halfWidth)
{
    int32_t x, y;
    if (!MapGridPoint(&search, c.u, c.v, &x, &y))
        return false;
    // Entries 0 and 2 are the ends of the window's upper edge, which is 2 * halfWidth modules
    // long. An edge of 40 pixels at half width 5 means 4 pixels per module, so a find up to 10
    // pixels away is accepted.
    const double module =
        std::hypot(double(window[2].x - window[0].x), double(window[2].y - window[0].y)) / (2.0 * halfWidth);  // pixels
    const double off = std::hypot(double(found.x - x), double(found.y - y)) / 4.0;
    return off <= 2.5 * module;
}

// Works from the finders outward. The first transform rests on the finder points alone; patterns
// found in one list then sharpen it before the next list, whose cells lie further from the finders
// and depend more on its accuracy.
void locateAlignmentPatterns(QrReader& r, RingLists& rings)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    if (st.version <= 1)
        return;
    PerspectiveTransform search{};
    PerspectiveFit fit{};
    if (addFinderPoints(r, fit, &search, true) < 5 || !solveFit(fit))
        return;
    const WorkingImage& img = CurrentImage();
    int lastFound[4] = {-1, -1, -1, -1};  // per list, the last cell found
    bool fitUsable = true;
    for (int list = 0; list < 4; ++list) {
        AlignmentCell newPairs[23];
        int newCount = 0;
        for (int i = 0; i < rings.count[list]; ++i) {
            AlignmentCell& c = rings.cells[list][i];
            const FinderSlot& nearest = g.slots[c.nearest];
            if (!nearest.modelsReady)
                continue;
            // The first light-ring point of the third model, in pixels. Its larger coordinate
            // stands for the pattern's size and sets both the window and the tolerances of the
            // search.
            const Point o = nearest.models[2].offsets[1];
            const int t = std::max(std::abs(o.x), std::abs(o.y));
            const int s = halfWidthFor(t);
            Point corners[4];
            // The order is upper-left, lower-left, upper-right, lower-right, as
            // SearchAlignmentPattern takes its corners and nearPrediction its upper edge.
            const int du[4] = {-s, -s, s, s}, dv[4] = {-s, s, -s, s};
            bool inside = true;
            for (int q = 0; q < 4 && inside; ++q) {
                int32_t x, y;
                if (!MapGridPoint(&search, c.u + du[q], c.v + dv[q], &x, &y)) {
                    inside = false;
                    break;
                }
                corners[q] = Point{x >> 2, y >> 2};
                inside =
                    corners[q].x >= 0 && corners[q].y >= 0 && corners[q].x < img.width && corners[q].y < img.height;
            }
            // A window that leaves the image or cannot be mapped leaves the cell unfound, for
            // fillMissingAlignment to estimate.
            if (!inside)
                continue;
            Point found;
            if (SearchAlignmentPattern(r, corners[0], corners[1], corners[2], corners[3], nearest.models, t, &found) &&
                nearPrediction(search, c, found, corners, s)) {
                c.x = found.x;
                c.y = found.y;
                c.found = 1;
                newPairs[newCount++] = c;
                lastFound[list] = i;
            }
        }
        // No refit after the last list, since no search follows it. If a refit fails the remaining
        // lists are left unsearched, because their windows would come from a transform that was
        // not solved.
        if (list < 3 && newCount > 0 && fitUsable) {
            addCellPairs(fit, newPairs, newCount, false);
            if (!solveFit(fit))
                fitUsable = false;
        }
        if (!fitUsable)
            break;
    }
    // Only the outermost list that held cells names the last alignment centre.
    for (int list = 3; list >= 0; --list) {
        if (rings.count[list] == 0)
            continue;
        if (lastFound[list] >= 0) {
            const AlignmentCell& last = rings.cells[list][lastFound[list]];
            g.lastAlignmentCentre = Point{last.x >> 2, last.y >> 2};
        }
        break;
    }
}

// Must run before reorientAlignmentTable, which reads the found marks of the table and moves its
// cells, while the rings keep the old row and column numbers.
void copyRingsBack(AlignmentTable& table, const RingLists& rings)
{
    for (int list = 0; list < 4; ++list)
        for (int i = 0; i < rings.count[list]; ++i) {
            const AlignmentCell& c = rings.cells[list][i];
            table.cells[c.j * table.n + c.k] = c;
        }
}

// Of the four table corners, only the lower-right one carries an alignment pattern. Finding a
// pattern at a corner where a finder is absent therefore shows that this corner is the true
// lower-right and that the symbol was read turned.
void reorientAlignmentTable(QrReader& r, AlignmentTable& table)
{
    QrGeometry& g = r.geometry;
    const int n = table.n;
    if (n < 2)
        return;
    const bool turn3 = g.layoutCode == 3 && table.cells[n - 1].found;
    const bool turn4 = g.layoutCode == 4 && table.cells[0].found;
    if (!turn3 && !turn4)
        return;
    AlignmentCell moved[kMaxAlignmentPerSide * kMaxAlignmentPerSide];
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
            const AlignmentCell& c = table.cells[j * n + k];
            // A quarter turn for layout 3 and a half turn for layout 4. With n = 7, the first
            // takes cell (0, 6) to (6, 6), the second takes (0, 0) to (6, 6).
            const int nj = turn3 ? k : n - 1 - j, nk = turn3 ? n - 1 - j : n - 1 - k;
            AlignmentCell m = c;
            const AlignmentCell& place = table.cells[nj * n + nk];
            // The measured position and found mark travel with the cell, while grid coordinates
            // and indices belong to the new place.
            m.u = place.u;
            m.v = place.v;
            m.j = nj;
            m.k = nk;
            moved[nj * n + nk] = m;
        }
    std::memcpy(table.cells, moved, sizeof(AlignmentCell) * n * n);

    const int N = r.symbol.size;
    if (turn3) {
        // Exchanges opposite corners and keeps the centre: entry 0 takes the old entry 2, entry 1
        // the old 3. This pairs the image points with the module points listed below.
        static const int kC0First[5] = {2, 3, 0, 1, 4};
        // The order matters: slot 0 must be saved to slot 2 before the old lower-left finder
        // overwrites it.
        g.slots[2] = g.slots[0];
        g.slots[0] = g.slots[1];
        Point t[5];
        for (int i = 0; i < 5; ++i)
            t[i] = g.slots[0].refImage[kC0First[i]];
        std::memcpy(g.slots[0].refImage, t, sizeof t);
        // After the turn the finders hold the two upper places, so the lower-left slot is emptied
        // and the layout becomes 2.
        std::memset(&g.slots[1], 0, sizeof g.slots[1]);
        const Point upperLeft[5] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}};
        const Point upperRight[5] = {{N - 7, 0}, {N - 1, 0}, {N - 1, 6}, {N - 7, 6}, {N - 4, 3}};
        std::memcpy(g.slots[0].refModule, upperLeft, sizeof upperLeft);
        std::memcpy(g.slots[2].refModule, upperRight, sizeof upperRight);
        g.layoutCode = 2;
    } else {
        // The finders exchange places; the module points stay with the places.
        FinderSlot newLower = g.slots[2], newUpper = g.slots[1];
        std::memcpy(newLower.refModule, g.slots[1].refModule, sizeof newLower.refModule);
        std::memcpy(newUpper.refModule, g.slots[2].refModule, sizeof newUpper.refModule);
        g.slots[1] = newLower;
        g.slots[2] = newUpper;
    }
    g.orientationSettled = 1;
}

// Estimates unfound cells from found neighbours, one quadrant per pass, until none is missing. An
// empty table counts as complete. It returns 0 when too much is missing or a fit fails, and
// PrepareQrSampling then tries one transform for the whole symbol.
int fillMissingAlignment(QrReader& r, AlignmentTable& table)
{
    QrGeometry& g = r.geometry;
    // With a valid global transform SampleQrGrid does not read the table, so there is nothing to
    // fill.
    if (g.globalValid)
        return 1;
    if (r.symbol.version <= 1)
        return 0;
    const int n = table.n;
    for (;;) {
        // First row and column of the far quadrants. For n = 7 it is 3, so the quadrants cover 0
        // to 3 and 3 to 6 and share the middle line; up to n = 4 the four coincide.
        const int h = std::clamp(n - 4, 0, 4);
        auto inQuadrant = [&](int q, const AlignmentCell& c) {
            switch (q) {
                case 0:
                    return c.k < 4 && c.j < 4;
                case 1:
                    return c.k >= h && c.j < 4;
                case 2:
                    return c.k < 4 && c.j >= h;
                default:
                    return c.k >= h && c.j >= h;
            }
        };
        int missing[4] = {0, 0, 0, 0}, total = 0;
        for (int i = 0; i < n * n; ++i) {
            if (table.cells[i].found)
                continue;
            ++total;
            for (int q = 0; q < 4; ++q)
                missing[q] += inQuadrant(q, table.cells[i]);
        }
        if (total == 0)
            return 1;
        // Takes the quadrant with the fewest gaps, since it has the best support. Its estimates
        // then count as found and help the next quadrant.
        int q = -1;
        for (int i = 0; i < 4; ++i)
            if (missing[i] > 0 && (q < 0 || missing[i] < missing[q]))
                q = i;
        const int t = missing[q];
        if (t > 8)
            return 0;
        // Eight gaps in a block of 4 by 4 leave half of it, so the window grows to 5 by 5 to
        // gather more support.
        const int inner = t == 8 ? 5 : 4;
        const int lo = std::max(n - inner, 0), hi = std::min(n, inner) - 1;
        const int r0 = (q == 0 || q == 1) ? 0 : lo, r1 = (q == 0 || q == 1) ? hi : n - 1;
        const int c0 = (q == 0 || q == 2) ? 0 : lo, c1 = (q == 0 || q == 2) ? hi : n - 1;
        AlignmentCell window[60];
        int wn = 0;
        for (int j = r0; j <= r1; ++j)
            for (int k = c0; k <= c1; ++k)
                if (table.cells[j * n + k].found && wn < 60)
                    window[wn++] = table.cells[j * n + k];
        if (wn < 5)
            return 0;
        PerspectiveTransform local{};
        PerspectiveFit fit = StartFit(&local);
        addCellPairs(fit, window, wn, true);
        if (!solveFit(fit))
            return 0;
        // From this pitch upward measured centres are kept and just the quadrant's gaps are
        // filled. Below it the fitted positions replace the whole window, measured cells included.
        const bool onlyMissing = g.pitch >= 2.3;
        for (int j = r0; j <= r1; ++j)
            for (int k = c0; k <= c1; ++k) {
                AlignmentCell& c = table.cells[j * n + k];
                if (onlyMissing && (c.found || !inQuadrant(q, c)))
                    continue;
                int32_t x, y;
                if (!MapGridPoint(&local, c.u, c.v, &x, &y))
                    return 0;
                c.x = x;
                c.y = y;
                // Marking the estimate as found is also what ends the loop: a pass clears at least
                // the gaps of the chosen quadrant.
                c.found = 1;
            }
    }
}

// Walks one scan line in steps of 1/1024 pixel and stores the midpoints of its dark runs. Runs
// extending maxExtent or more in x or y are dropped, as is a run still open at the end of the
// line. The limit of 20 is the size of the caller's array.
int darkRunCentres(Point start, int stepX, int stepY, int signX, int signY, int count, int threshold, int maxExtent,
                   Point* out)
{
    auto at = [&](int i) {
        return Point{start.x + signX * ((i * stepX) >> 10), start.y + signY * ((i * stepY) >> 10)};
    };
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (insideImage(at(i).x, at(i).y)) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return 0;
    int stored = 0, runStart = -1;
    for (int i = first; i <= last && stored < 20; ++i) {
        const Point p = at(i);
        const bool dark = insideImage(p.x, p.y) && pixel(p.x, p.y) < threshold;
        if (dark && runStart < 0) {
            runStart = i;
        } else if (!dark && runStart >= 0) {
            const Point a = at(runStart), b = at(i - 1);
            if (std::abs(b.x - a.x) < maxExtent && std::abs(b.y - a.y) < maxExtent)
                out[stored++] = Point{(a.x + b.x) >> 1, (a.y + b.y) >> 1};
            runStart = -1;
        }
    }
    return stored;
}

}  // namespace

// Samples the line from q towards p, skipping points outside the image, and sets the threshold
// between the darkest and lightest pixel. Identical end points give 255.
int LineThreshold(QrReader& r, Point p, Point q)
{
    if (p.x == q.x && p.y == q.y)
        return 255;
    const int dx = p.x - q.x, dy = p.y - q.y;
    const int m = std::max(std::abs(dx), std::abs(dy)) + 1;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int stepX = std::abs(dx) * 1024 / m, stepY = std::abs(dy) * 1024 / m;
    int lo = 256, hi = -1;
    for (int i = 0; i < m; ++i) {
        const int x = q.x + sx * ((i * stepX) >> 10), y = q.y + sy * ((i * stepY) >> 10);
        if (!insideImage(x, y))
            continue;
        lo = std::min(lo, pixel(x, y));
        hi = std::max(hi, pixel(x, y));
    }
    // Too little contrast, or no sample inside the image. The result 0 makes darkRunCentres see no
    // dark pixel, so the search finds nothing.
    if (hi < 0 || hi - lo <= 14)
        return 0;
    // Between 40 and 200 this gives 128 at a pitch above 3 and 144 otherwise.
    return lo + (hi - lo) * (r.geometry.pitch > 3 ? 55 : 65) / 100;
}

// Tests one model around a candidate centre. One disagreeing point among the 24 is tolerated, so
// the score is 25 or 24; on failure score is left untouched.
int MatchAlignmentModel(int x, int y, const AlignmentModel& model, int threshold, int* score)
{
    // Offset 0 is the centre itself, so this loop also covers the read of pixel(x, y) below.
    for (const Point& o : model.offsets)
        if (!insideImage(x + o.x, y + o.y))
            return 0;
    const int c = pixel(x, y);
    if (c > threshold)
        return 0;
    int disagreements = 0;
    for (int i = 1; i < 25; ++i) {
        const int v = pixel(x + model.offsets[i].x, y + model.offsets[i].y);
        // A light point must reach the threshold and also be 10 above the centre: with centre 60
        // and threshold 65, a value of 68 still disagrees.
        if (i <= 8 ? (v < threshold || v < c + 10) : v > threshold)
            ++disagreements;
    }
    if (disagreements > 1)
        return 0;
    *score = 25 - disagreements;
    return 1;
}

// Moves to the darkest pixel of the 3 by 3 neighbourhood until the centre is the darkest, then
// returns the centroid weighted by darkness. Takes whole pixels and gives quarter pixels. The
// result is the round in which it settled, or 0 after four rounds without settling.
int RefineAlignmentCentre(Point start, Point* out)
{
    *out = Point{4 * start.x, 4 * start.y};
    if (!insideImage(start.x, start.y))
        return 0;
    static const int kOrder[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    Point c = start;
    for (int round = 1; round <= 4; ++round) {
        int values[9], darkest = 0;
        for (int i = 0; i < 9; ++i) {
            const int x = c.x + kOrder[i][0], y = c.y + kOrder[i][1];
            // Pixels outside count as white and so do not attract the centre. On equal values the
            // centre wins, being first in kOrder.
            values[i] = insideImage(x, y) ? pixel(x, y) : 255;
            if (values[i] < values[darkest])
                darkest = i;
        }
        if (values[darkest] == 255)
            return 0;
        if (darkest == 0) {
            // The lightest of the nine gets weight 0. With weight 150 at x = 100 and 50 at x =
            // 101, the sum 20050 gives 4 * 20050 / 200 = 401, or 100.25 pixels. A flat
            // neighbourhood has no weight and fails.
            const int M = *std::max_element(values, values + 9);
            int64_t W = 0, sx = 0, sy = 0;
            for (int i = 0; i < 9; ++i) {
                const int w = M - values[i];
                W += w;
                sx += int64_t(w) * (c.x + kOrder[i][0]);
                sy += int64_t(w) * (c.y + kOrder[i][1]);
            }
            if (W <= 0)
                return 0;
            *out = Point{int32_t(4 * sx / W), int32_t(4 * sy / W)};
            return round;
        }
        c = Point{c.x + kOrder[darkest][0], c.y + kOrder[darkest][1]};
    }
    return 0;
}

// Scans the window in lines parallel to its upper edge, tests the dark run centres against the
// four models and groups the accepted ones, as one pattern is hit by several lines. The group with
// the best mean score gives the centre in quarter pixels.
int SearchAlignmentPattern(QrReader& r, Point TL, Point BL, Point TR, Point BR, const AlignmentModel* models, int t,
                           Point* out)
{
    // Line spacing and grouping distance follow the pattern's size: t = 11 scans every second
    // step, joins hits within 11 pixels of a group's mean and drops runs of 22 pixels or more.
    const int sigma = std::clamp(t / 4, 1, 3);
    const int tau = std::max(t, 4);
    const int threshold = LineThreshold(r, TL, BR);
    const int dx = TR.x - TL.x, dy = TR.y - TL.y;
    const int m = std::max(std::abs(dx), std::abs(dy)) + 1;
    const int stepX = std::abs(dx) * 1024 / m, stepY = std::abs(dy) * 1024 / m;
    const int signX = dx < 0 ? -1 : 1, signY = dy < 0 ? -1 : 1;
    const int L = std::max(std::abs(BL.x - TL.x), std::abs(BL.y - TL.y));
    if (L == 0)
        return 0;
    struct Cluster {
        int64_t sx, sy;
        int count, scoreSum;
    } clusters[4];
    int nc = 0;
    for (int i = 0; i < L; i += sigma) {
        const Point start{TL.x + (i * (BL.x - TL.x)) / L, TL.y + (i * (BL.y - TL.y)) / L};
        Point centres[20];
        const int found = darkRunCentres(start, stepX, stepY, signX, signY, m, threshold, 2 * tau, centres);
        for (int c = 0; c < found; ++c) {
            int score = 0;
            bool accepted = false;
            for (int mi = 0; mi < 4 && !accepted; ++mi)
                accepted = MatchAlignmentModel(centres[c].x, centres[c].y, models[mi], threshold, &score) != 0;
            if (!accepted)
                continue;
            int target = -1;
            for (int k = 0; k < nc && target < 0; ++k) {
                const int64_t mx = clusters[k].sx / clusters[k].count, my = clusters[k].sy / clusters[k].count;
                if (std::abs(mx - centres[c].x) <= tau && std::abs(my - centres[c].y) <= tau)
                    target = k;
            }
            if (target < 0) {
                // Once four groups exist, a hit that fits none of them is ignored.
                if (nc == 4)
                    continue;
                target = nc++;
                clusters[target] = Cluster{0, 0, 0, 0};
            }
            clusters[target].sx += centres[c].x;
            clusters[target].sy += centres[c].y;
            clusters[target].count += 1;
            clusters[target].scoreSum += score;
        }
    }
    if (nc == 0)
        return 0;
    // Compares mean scores by cross multiplication, avoiding rounding: 49 from two hits beats 24
    // from one, as 49 * 1 > 24 * 2. Equal means keep the earlier group.
    int best = 0;
    for (int k = 1; k < nc; ++k)
        if (int64_t(clusters[k].scoreSum) * clusters[best].count > int64_t(clusters[best].scoreSum) * clusters[k].count)
            best = k;
    *out = Point{int32_t(4 * clusters[best].sx / clusters[best].count),
                 int32_t(4 * clusters[best].sy / clusters[best].count)};
    // At a small pitch the mean of run centres is coarse, so the result is refined on the grey
    // values. If that does not settle, the mean stands.
    if (r.geometry.pitch < 3) {
        Point refined;
        if (RefineAlignmentCentre(Point{(out->x + 1) / 4, (out->y + 1) / 4}, &refined))
            *out = refined;
    }
    return 1;
}

// Fits one transform to the finder points and the table's found cells, which include the preset
// finder corners and estimates made by fillMissingAlignment. It must follow
// reorientAlignmentTable, so that positions and module coordinates agree.
int FitGlobalTransform(QrReader& r, const AlignmentTable& table)
{
    QrGeometry& g = r.geometry;
    g.globalValid = 0;
    PerspectiveFit fit{};
    addFinderPoints(r, fit, &g.global, true);
    addCellPairs(fit, table.cells, table.n * table.n, true);
    g.globalValid = solveFit(fit) ? 1 : 0;
    return g.globalValid;
}

// Returns 1 when SampleQrGrid has a basis to work from: a valid global transform or a table
// without gaps. The order of steps is binding, since the search needs the models, the rings need
// the preset finder cells, and the fits need the settled orientation.
int PrepareQrSampling(QrReader& r, AlignmentTable& table)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    table.n = 0;
    if (st.version > 1)
        buildModels(r);
    const int n = st.alignmentPerSide;
    if (n >= 2 && n <= 7 && st.version >= 2 && st.version <= 40) {
        fillTable(table, n, st.version);
        if (finderCellPresent(r, 0))
            presetFinderCell(r, table, 0, 0, 0);
        if (finderCellPresent(r, 1))
            presetFinderCell(r, table, n - 1, 0, 1);
        if (finderCellPresent(r, 2))
            presetFinderCell(r, table, 0, n - 1, 2);
    }
    RingLists rings;
    sortAlignmentCells(r, table, rings);
    g.lastAlignmentCentre = Point{0, 0};
    locateAlignmentPatterns(r, rings);
    copyRingsBack(table, rings);
    reorientAlignmentTable(r, table);

    int listed = 0, found = 0;
    for (int list = 0; list < 4; ++list)
        for (int i = 0; i < rings.count[list]; ++i) {
            ++listed;
            found += rings.cells[list][i].found;
        }
    // Piecewise sampling needs at least three finds and more than two fifths of the listed cells.
    // Of 46 listed, 19 are enough (92 < 95) and 18 are not. Otherwise one transform for the whole
    // symbol is tried first.
    if (!(found > 2 && 2 * listed < 5 * found))
        FitGlobalTransform(r, table);
    // Model 1 symbols have no such alignment patterns, so one find rules that reading out.
    if (st.model1Candidate && found > 0) {
        st.model1Candidate = 0;
        st.model1FormatWord = 0;
    }
    if (!fillMissingAlignment(r, table) && !FitGlobalTransform(r, table))
        return 0;
    // A remaining Model 1 candidate must not be sampled by the table, so the table is emptied and
    // a global transform becomes mandatory.
    if (st.model1Candidate) {
        table.n = 0;
        if (!g.globalValid && !FitGlobalTransform(r, table))
            return 0;
    }
    return 1;
}

// Needs a successful PrepareQrSampling, since the patches below use table positions without
// checking their found marks. Returns 0 when a fit, a mapping or the sampling fails.
int SampleQrGrid(QrReader& r, const AlignmentTable& table)
{
    QrGeometry& g = r.geometry;
    QrSymbolState& st = r.symbol;
    const int N = st.size;
    std::memset(st.greyModules, 128, size_t(N) * N);
    // Scales just the two numerator rows, which turns quarter pixels into sixteenths. The
    // transform is taken by value, so the stored one keeps its unit.
    auto toSixteenths = [](PerspectiveTransform t) {
        t.a11 *= 4;
        t.a12 *= 4;
        t.a13 *= 4;
        t.a21 *= 4;
        t.a22 *= 4;
        t.a23 *= 4;
        return t;
    };
    if (g.globalValid) {
        const PerspectiveTransform t = toSixteenths(g.global);
        const int corners[4][2] = {{0, 0}, {N - 1, 0}, {0, N - 1}, {N - 1, N - 1}};
        for (int i = 0; i < 4; ++i) {
            const int64_t u = corners[i][0], v = corners[i][1];
            const int64_t D = t.a31 * u + t.a32 * v + t.a33;
            if (D == 0)
                return 0;
            st.outline.p[i] = Point{int32_t(((t.a11 * u + t.a12 * v + t.a13) / D) >> 4),
                                    int32_t(((t.a21 * u + t.a22 * v + t.a23) / D) >> 4)};
        }
        GridSampling request{};
        request.transform = t;
        request.uLo = 0;
        request.vLo = 0;
        request.uHi = N - 1;
        request.vHi = N - 1;
        request.rowStride = N;
        request.out = st.greyModules;
        request.userValue = 128;
        request.sampleRow = SamplePointList;
        // Grids up to this size also record where the modules were sampled. The points are copied
        // to the geometry and marked valid only after the sampling has succeeded.
        if (N <= kMaxSamplePointGrid) {
            Point points[kMaxSamplePointGrid * kMaxSamplePointGrid];
            PointList list{points, 0, N * N};
            if (!SampleGridRowsWithPoints(request, list))
                return 0;
            std::memcpy(g.samplePoints, points, sizeof(Point) * N * N);
            std::memcpy(g.samplePointsCopy, points, sizeof(Point) * N * N);
            g.samplePointsValid = 1;
            g.samplePointsSize = N;
            return 1;
        }
        return SampleGridRows(request);
    }
    const int n = table.n;
    if (n <= 2)
        return 0;
    auto cellPoint = [&](int j, int k) {
        const AlignmentCell& c = table.cells[j * n + k];
        return Point{c.x >> 2, c.y >> 2};
    };
    // Here the outline joins the outermost table centres, not the corners of the symbol as in the
    // branch above.
    st.outline.p[0] = cellPoint(0, 0);
    st.outline.p[1] = cellPoint(0, n - 1);
    st.outline.p[2] = cellPoint(n - 1, 0);
    st.outline.p[3] = cellPoint(n - 1, n - 1);
    for (int i = 0; i <= n - 2; ++i)
        for (int k = 0; k <= n - 2; ++k) {
            // Each patch between four neighbouring centres gets its own transform, so a bend in
            // the symbol is followed piece by piece.
            AlignmentCell corners[4] = {table.cells[i * n + k], table.cells[i * n + k + 1],
                                        table.cells[(i + 1) * n + k], table.cells[(i + 1) * n + k + 1]};
            PerspectiveTransform local{};
            PerspectiveFit fit = StartFit(&local);
            addCellPairs(fit, corners, 4, false);
            int cornerSlot = -1;
            if (i == 0 && k == 0)
                cornerSlot = 0;
            else if (i == 0 && k == n - 2)
                cornerSlot = 2;
            else if (i == n - 2 && k == 0)
                cornerSlot = 1;
            // A corner patch reaches beyond its centres to the symbol's edge. The finder's five
            // points support it there; the lower-right corner has no finder and relies on its four
            // centres.
            if (cornerSlot >= 0 && SlotPresent(g.slots[cornerSlot])) {
                AlignmentCell refs[5];
                const FinderSlot& s = g.slots[cornerSlot];
                for (int r = 0; r < 5; ++r)
                    refs[r] =
                        AlignmentCell{s.refModule[r].x, s.refModule[r].y, s.refImage[r].x, s.refImage[r].y, 0, 0, 0, 1};
                addCellPairs(fit, refs, 5, false);
            }
            if (!solveFit(fit))
                return 0;
            GridSampling request{};
            request.transform = toSixteenths(local);
            // Outer patches extend to the symbol's edge, and neighbours share the modules on their
            // common line. In version 7, with centres 6, 22, 38 and N = 45, the patches cover 0 to
            // 22 and 22 to 44.
            request.uLo = k == 0 ? 0 : table.cells[k].u;
            request.uHi = k == n - 2 ? N - 1 : table.cells[k + 1].u;
            request.vLo = i == 0 ? 0 : table.cells[i * n].v;
            request.vHi = i == n - 2 ? N - 1 : table.cells[(i + 1) * n].v;
            request.rowStride = N;
            request.out = st.greyModules;
            // Patches write into one grid with a row stride of N, so each starts at its first
            // module: row 22, column 22 of 45 is offset 1012.
            request.outOffset = request.vLo * N + request.uLo;
            request.userValue = 128;
            request.sampleRow = st.moduleSize > 8 ? SampleMeanList : SamplePointList;
            if (!SampleGridRows(request))
                return 0;
        }
    return 1;
}

}  // namespace barvex
