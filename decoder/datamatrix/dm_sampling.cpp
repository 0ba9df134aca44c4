// Module sampling: each data region is sampled on its own, at the crossings
// of lines through the module centres measured on its dashed borders (and
// carried over to its solid borders), into the module sample plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dm_locate.h"
#include "dm_state.h"
#include "primitives.h"

namespace barvex {
namespace {

constexpr int kMaxSideModules = kDmMaxSideModules;
constexpr int kMaxProfile = kDmMaxProfile;

int LargerDifference(Point a, Point b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Strongest monotone run of the kind inside [from, to]: its middle in 1/16 sample, or -1.
// The kind is a template argument: the scan's inner loop tests one comparison.
template <bool Rising>
int StrongestEdgeOfKind(const uint8_t* p, int from, int to)
{
    auto moves = [p](int i) { return Rising ? p[i + 1] > p[i] : p[i + 1] < p[i]; };
    int best = 3, position = -1;
    int i = from;
    while (i < to) {
        if (!moves(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < to && moves(j))
            ++j;
        const int change = std::abs(p[j] - p[i]);
        if (change > best) {
            best = change;
            position = (i + j) * 8;
        }
        i = j;
    }
    return position;
}

int StrongestEdgeInWindow(const uint8_t* p, int from, int to, bool rising)
{
    return rising ? StrongestEdgeOfKind<true>(p, from, to) : StrongestEdgeOfKind<false>(p, from, to);
}

bool LocateModuleCentres(const uint8_t* profile, int n, int m, int polarity, SampledSide& side)
{
    if (m <= 0 || m >= 50) {
        CountBorderModules(profile, n, &m);
        if (m < 7 || m > 55)
            return false;
    }
    if (n < 2 || m > kMaxSideModules - 2)
        return false;
    const int w = (m + 3 * n) / (2 * m), q = (m + 2 * n) / (2 * m);
    bool rising = polarity == 1;
    int count = 0;
    int f = 0, h = 0;  // window start (samples), previous edge (1/16 sample)
    while (f < n - 1 && count < m + 1) {
        const int to = std::min(f + std::min(w, n - f), n - 1);
        // A module boundary lies at least half a pitch past the previous one
        // (or past the side's start, which may lie a little outside the symbol).
        const int from = std::min(std::max(f, (h + 8 * q) / 16), to);
        const int l = StrongestEdgeInWindow(profile, from, to, rising);
        int centre;
        if (l >= 0 && l > h) {
            centre = (l + h) / 2;
            h = l;
            f = l / 16;
        } else {
            centre = count == 0 ? 16 * f + 8 * q : side.centres[count - 1] + 16 * q;
            h = centre + 8 * q;
            f = h / 16;
        }
        side.centres[count++] = centre;
        rising = !rising;
        if (f >= n - 1)
            break;
    }
    if (count == 0)
        return false;
    const int last = side.centres[count - 1];
    if (last < 16 * n - 8 * q && count < kMaxSideModules) {
        side.centres[count] = last + 16 * q;
        ++count;
    }
    if (16 * n - side.centres[count - 1] > 16 * (q + 1))
        return false;
    count = std::min(count, m);
    while (count < m)
        side.centres[count] = side.centres[count - 1], ++count;
    side.modules = m;
    return true;
}

void ProjectCentres(SampledSide& side)
{
    const int64_t len = std::max(side.samples, 1);
    const int64_t dx = int64_t{side.end.x} - side.start.x, dy = int64_t{side.end.y} - side.start.y;
    for (int k = 0; k < side.modules; ++k) {
        const int64_t qx = dx * side.centres[k] / len, qy = dy * side.centres[k] / len;
        side.x[k] = static_cast<int32_t>(16 * int64_t{side.start.x} + qx);
        side.y[k] = static_cast<int32_t>(16 * int64_t{side.start.y} + qy);
    }
}

// out[i] = first + i delta for i < n, modulo 2^32.
void FillRamp(uint32_t first, uint32_t delta, int n, int32_t* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int32_t>(first + static_cast<uint32_t>(i) * delta);
}

// 16 from + (to - from) * 16 i / (2 span) for i < n, the quotient cut toward
// zero, without a division per point.
void HalfPixelSteps(int32_t from, int32_t to, int span, int n, int32_t* out)
{
    const int64_t d = int64_t{to} - from, magnitude = 8 * (d < 0 ? -d : d), sign = d < 0 ? -1 : 1;
    const int64_t step = magnitude / span, carry = magnitude % span;
    const int64_t base = 16 * int64_t{from};
    if (carry == 0) {
        // Always so along the longer axis (eight per step): a plain ramp. The
        // stored low 32 bits of the 64-bit values are the ramp's modulo 2^32.
        FillRamp(static_cast<uint32_t>(base), static_cast<uint32_t>(sign * step), n, out);
        return;
    }
    // floor(i magnitude / span) as the high half of i (step 2^64 + f), with
    // f = ceil(2^64 carry / span): f overshoots 2^64 carry / span by under
    // 1, so the high half's fraction overshoots i carry / span by under
    // i / 2^64, less than 1 / span, the least distance from a fraction of
    // span below an integer up to it: every quotient comes out exact.
    using Wide = unsigned __int128;
    const Wide fraction = ((Wide{static_cast<uint64_t>(carry)} << 64) + static_cast<uint64_t>(span) - 1) / span;
    const Wide increment = (Wide{static_cast<uint64_t>(step)} << 64) + fraction;
    Wide scaled = 0;
    for (int i = 0; i < n; ++i, scaled += increment)
        out[i] = static_cast<int32_t>(base + sign * static_cast<int64_t>(scaled >> 64));
}

// Samples from a to b at half-pixel steps along the longer axis, bilinear:
// a whole-pixel walk gives a turned symbol of 3 px modules barely two
// samples per module, too few to place its timing edges.
int SampleSideLine(Point a, Point b, uint8_t* out, int cap)
{
    const int span = LargerDifference(a, b);
    const int count = std::min(2 * span + 1, cap);
    if (span < 1)
        return 0;
    // The points first, then one call of the sampler for all of them.
    SamplingScratch& scratch = DmState().sampling;
    int32_t* xs = scratch.sideXs;
    int32_t* ys = scratch.sideYs;
    const int n = std::min(count, kMaxProfile);
    HalfPixelSteps(a.x, b.x, span, n, xs);
    HalfPixelSteps(a.y, b.y, span, n, ys);
    SamplePointList(xs, ys, n, 128, out);
    return n;
}

// sums[i] += line[i] for i < n.
void AddProfileLine(const uint8_t* line, int n, int32_t* sums)
{
    for (int i = 0; i < n; ++i)
        sums[i] += line[i];
}

// The largest of sums[0 .. n).
int32_t LargestSum(const int32_t* sums, int n)
{
    int32_t largest = 0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, sums[i]);
    return largest;
}

// profile[i] = sums[i] * 255 / largest, the sums taken backwards unless
// forward. At most five lines of 255 each: a sum times 255 stays below 2^19,
// and with the multiplier 2^40 / largest + 1 the product's error stays below
// 2^-21, less than any quotient's distance to the next integer (at least
// 1 / largest): every quotient comes out exact, without a division per sample
// (the 255 is taken into the multiplier: one product a sample).
void NormaliseProfile(const int32_t* sums, int n, int32_t largest, bool forward, uint8_t* profile)
{
    const uint64_t multiplier = 255 * ((uint64_t{1} << 40) / static_cast<uint64_t>(largest) + 1);
    auto scaled = [multiplier](int32_t sum) {
        return static_cast<uint8_t>((static_cast<uint64_t>(sum) * multiplier) >> 40);
    };
    if (forward) {
        for (int i = 0; i < n; ++i)
            profile[i] = scaled(sums[i]);
    } else {
        for (int i = 0; i < n; ++i)
            profile[i] = scaled(sums[n - 1 - i]);
    }
}

bool MeasureSideTiming(Point start, Point end, Point innerStart, Point innerEnd, int modules, bool forward,
                       int polarity, SampledSide& side)
{
    DataMatrixState& st = DmState();
    int lines = 3;
    const int span = LargerDifference(start, end);
    if (modules > 6) {
        const int pitch = 10 * span / modules;
        if (std::abs(pitch - 30) > 50)
            lines = 5;
        if (pitch <= 20)
            lines = 2;
    }
    const int cap = std::min(kMaxProfile, kDmProfileCapacity);
    int n = 0;
    for (int k = 0; k < lines; ++k) {
        uint8_t* line = st.profileLines[k % 3];
        const int count = SampleSideLine(MoveAlong(start, innerStart, k), MoveAlong(end, innerEnd, k), line, cap);
        if (k == 0) {
            n = count;
            std::fill(st.profileSums, st.profileSums + n, 0);
        }
        n = std::min(n, count);
        AddProfileLine(line, n, st.profileSums);
    }
    const int32_t largest = LargestSum(st.profileSums, n);
    if (n < 2 || largest == 0)
        return false;
    NormaliseProfile(st.profileSums, n, largest, forward, st.profile);
    side.start = forward ? start : end;
    side.end = forward ? end : start;
    side.samples = n - 1;
    if (!LocateModuleCentres(st.profile, n, modules, polarity, side))
        return false;
    ProjectCentres(side);
    side.valid = true;
    return true;
}

// The centres keep their fractions of the side, now of the other side.
void TransferCentres(const SampledSide& from, Point start, Point end, SampledSide& to)
{
    to.start = start;
    to.end = end;
    to.modules = from.modules;
    to.samples = from.samples;
    to.valid = false;
    to.smoothed = false;
    for (int k = 0; k < from.modules; ++k)
        to.centres[k] = from.centres[k];
    ProjectCentres(to);
}

// Linearised fit v = p i + q - r i v by Gaussian elimination with complete pivoting.
bool Solve3x3(double a[3][3], double b[3], double x[3])
{
    int columns[3] = {0, 1, 2};
    for (int c = 0; c < 3; ++c) {
        int pr = c, pc = c;
        double largest = std::fabs(a[c][c]);
        for (int i = c; i < 3; ++i)
            for (int j = c; j < 3; ++j)
                if (std::fabs(a[i][j]) > largest)
                    pr = i, pc = j, largest = std::fabs(a[i][j]);
        const double pivot = a[pr][pc];
        if (1.0 + std::fabs(pivot) == 1.0)
            return false;
        std::swap(a[c], a[pr]);
        std::swap(b[c], b[pr]);
        for (int i = 0; i < 3; ++i)
            std::swap(a[i][c], a[i][pc]);
        std::swap(columns[c], columns[pc]);
        for (int i = c + 1; i < 3; ++i) {
            const double f = a[i][c] / a[c][c];
            for (int j = c; j < 3; ++j)
                a[i][j] -= f * a[c][j];
            b[i] -= f * b[c];
        }
    }
    double y[3];
    for (int i = 2; i >= 0; --i) {
        y[i] = b[i];
        for (int j = i + 1; j < 3; ++j)
            y[i] -= a[i][j] * y[j];
        y[i] /= a[i][i];
    }
    for (int i = 0; i < 3; ++i)
        x[columns[i]] = y[i];
    return true;
}

void SmoothCoordinate(int32_t* v, int n)
{
    // The normal equations of the rows (i, 1, -i v) hold sums of integer
    // products, summed in 64 bits (exact, as the coordinates stay far below
    // 2^24) and turned into doubles once.
    int64_t si = 0, sii = 0, sv = 0, siv = 0, siiv = 0, sivv = 0, siivv = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t iv = int64_t{i} * v[i];
        si += i;
        sii += int64_t{i} * i;
        sv += v[i];
        siv += iv;
        siiv += i * iv;
        sivv += iv * v[i];
        siivv += iv * iv;
    }
    double a[3][3] = {{double(sii), double(si), double(-siiv)},
                      {double(si), double(n), double(-siv)},
                      {double(-siiv), double(-siv), double(siivv)}};
    double b[3] = {double(siv), double(sv), double(-sivv)};
    double x[3];
    if (n < 3 || !Solve3x3(a, b, x))
        return;
    for (int i = 0; i < n; ++i) {
        const double den = x[2] * i + 1;
        if (den != 0)
            v[i] = static_cast<int32_t>(std::floor((x[0] * i + x[1]) / den + 0.5));
    }
}

void SmoothPointList(SampledSide& side)
{
    if (side.smoothed)
        return;
    SmoothCoordinate(side.x, side.modules);
    SmoothCoordinate(side.y, side.modules);
    side.smoothed = true;
}

void Reverse(SampledSide& side)
{
    std::reverse(side.x, side.x + side.modules);
    std::reverse(side.y, side.y + side.modules);
}

// A module centre's coordinate for the image sampler. A centre on the
// image's first row or column counts as outside here (the sampler takes it
// in), so it goes to -1; anything past the last inside position goes to the
// limit: both stay outside, and every inside centre keeps its value.
int32_t SamplerCoordinate(int64_t v, int64_t limit)
{
    const int64_t clipped = std::min(v, limit);
    return static_cast<int32_t>(v > 0 ? clipped : -1);
}

// Each column line's direction and cross term, shared by every row.
struct ColumnLines {
    int64_t dx[kMaxSideModules], dy[kMaxSideModules], cross[kMaxSideModules];
    bool small[kMaxSideModules];
};

// Points within 2^19 sixteenths of the origin (every point of an image the
// library accepts) keep all products below 2^61: 64 bits suffice.
bool SmallPoint(int64_t x, int64_t y)
{
    constexpr int64_t kSmall = int64_t{1} << 19;
    return x > -kSmall && x < kSmall && y > -kSmall && y < kSmall;
}

// A row line's direction and cross term.
struct RowLine {
    int64_t dx, dy, cross;
};

// A row line and column line j, both small, crossed in 64 bits into sampler
// coordinates; false when they are parallel.
inline bool SmallCrossing(const RowLine& row, const ColumnLines& columns, int j, int64_t limitX, int64_t limitY,
                          int32_t* x, int32_t* y)
{
    const int64_t d = row.dx * columns.dy[j] - row.dy * columns.dx[j];
    if (d == 0)
        return false;
    const int64_t qx = (row.cross * columns.dx[j] - row.dx * columns.cross[j]) / d;
    const int64_t qy = (row.cross * columns.dy[j] - row.dy * columns.cross[j]) / d;
    *x = SamplerCoordinate(qx, limitX);
    *y = SamplerCoordinate(qy, limitY);
    return true;
}

// A row's crossings with every column line, all of them small: the usual
// case, in a loop of its own with no test per module. The column of the
// first parallel line, or -1.
int SmallRowCrossings(const RowLine& row, const ColumnLines& columns, int cols, int64_t limitX, int64_t limitY,
                      int32_t* xs, int32_t* ys)
{
    for (int j = 0; j < cols; ++j)
        if (!SmallCrossing(row, columns, j, limitX, limitY, xs + j, ys + j))
            return j;
    return -1;
}

// The crossing of the line through a and b with the line through c and e in
// 128 bits, for points far out; false when they are parallel. A crossing
// beyond 2^40 is put outside (-1).
bool WideCrossing(Point a, Point b, Point c, Point e, int64_t limitX, int64_t limitY, int32_t* x, int32_t* y)
{
    const __int128 x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y, x3 = c.x, y3 = c.y, x4 = e.x, y4 = e.y;
    const __int128 d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (d == 0)
        return false;
    const __int128 p = x1 * y2 - y1 * x2, q = x3 * y4 - y3 * x4;
    const __int128 X = (p * (x3 - x4) - (x1 - x2) * q) / d;
    const __int128 Y = (p * (y3 - y4) - (y1 - y2) * q) / d;
    const __int128 far = int64_t{1} << 40;
    if (X <= -far || X >= far || Y <= -far || Y >= far) {
        *x = *y = -1;  // outside: the default 128
        return true;
    }
    *x = SamplerCoordinate(static_cast<int64_t>(X), limitX);
    *y = SamplerCoordinate(static_cast<int64_t>(Y), limitY);
    return true;
}

// The sides are smoothed in place, those smoothed before as the side of a
// neighbouring region kept as they are.
bool SampleRegionModules(SampledSide& top, SampledSide& left, SampledSide& bottom, SampledSide& right, int rows,
                         int cols, uint8_t* out)
{
    if (top.modules != bottom.modules || left.modules != right.modules || (!top.valid && !bottom.valid) ||
        (!left.valid && !right.valid) || top.modules != cols || left.modules != rows)
        return false;
    SmoothPointList(top);
    SmoothPointList(bottom);
    SmoothPointList(left);
    SmoothPointList(right);
    // The region's centres first, then one call of the sampler for all of them.
    int32_t xs[kMaxSideModules * kMaxSideModules], ys[kMaxSideModules * kMaxSideModules];
    const ImageSampler& sampler = CurrentSampler();
    const int64_t limitX = 16 * (int64_t{sampler.width} - 1), limitY = 16 * (int64_t{sampler.height} - 1);
    bool rowSmall[kMaxSideModules];
    for (int i = 0; i < rows; ++i)
        rowSmall[i] = SmallPoint(left.x[i], left.y[i]) && SmallPoint(right.x[i], right.y[i]);
    ColumnLines columns;
    for (int j = 0; j < cols; ++j) {
        columns.small[j] = SmallPoint(top.x[j], top.y[j]) && SmallPoint(bottom.x[j], bottom.y[j]);
        const int64_t x3 = top.x[j], y3 = top.y[j], x4 = bottom.x[j], y4 = bottom.y[j];
        columns.dx[j] = x3 - x4;
        columns.dy[j] = y3 - y4;
        columns.cross[j] = columns.small[j] ? x3 * y4 - y3 * x4 : 0;
    }
    // At parallel lines the centres before are sampled, and the region fails.
    auto parallelAt = [&](int k) {
        SamplePointList(xs, ys, k, 128, out);
        return false;
    };
    const bool columnsSmall = std::all_of(columns.small, columns.small + cols, [](bool b) { return b; });
    for (int i = 0; i < rows; ++i) {
        const RowLine row{int64_t{left.x[i]} - right.x[i], int64_t{left.y[i]} - right.y[i],
                          rowSmall[i] ? int64_t{left.x[i]} * right.y[i] - int64_t{left.y[i]} * right.x[i] : 0};
        if (rowSmall[i] && columnsSmall) {
            const int j = SmallRowCrossings(row, columns, cols, limitX, limitY, xs + i * cols, ys + i * cols);
            if (j >= 0)
                return parallelAt(i * cols + j);
            continue;
        }
        for (int j = 0; j < cols; ++j) {
            const int k = i * cols + j;
            const bool crossed = rowSmall[i] && columns.small[j]
                                     ? SmallCrossing(row, columns, j, limitX, limitY, xs + k, ys + k)
                                     : WideCrossing(Point{left.x[i], left.y[i]}, Point{right.x[i], right.y[i]},
                                                    Point{top.x[j], top.y[j]}, Point{bottom.x[j], bottom.y[j]}, limitX,
                                                    limitY, xs + k, ys + k);
            if (!crossed)
                return parallelAt(k);
        }
    }
    SamplePointList(xs, ys, rows * cols, 128, out);
    return true;
}

}  // namespace

int SampleDataMatrixGrid(DataMatrixGeometry& g)
{
    DataMatrixState& st = DmState();
    const int D = g.regionsDown, A = g.regionsAcross, R = g.regionRows, C = g.regionCols;
    if (D < 1 || A < 1 || D >= kDmMaxLattice || A >= kDmMaxLattice || R < 3 || C < 3 || R >= kMaxSideModules - 2 ||
        C >= kMaxSideModules - 2 || int64_t{R} * D * C * A > kDmSamplePlaneModules || R * C > kDmBinaryPlaneBytes)
        return -1;
    uint8_t* scratch = st.binaryPlane;
    // A region is held row by row without gaps: only its own bytes are ever read.
    std::memset(scratch, 0, static_cast<size_t>(R) * C);
    const Point(&L)[kDmMaxLattice][kDmMaxLattice] = g.lattice;
    st.locatedQuad = SymbolQuad{{L[0][0], L[0][A], L[D][0], L[D][A]}};
    SampledSide* below = st.sampling.below;
    bool haveBelow[kDmMaxLattice] = {};
    for (int r = D - 1; r >= 0; --r) {
        SampledSide leftSide{};
        bool haveLeft = false;
        for (int c = 0; c < A; ++c) {
            SampledSide top{}, right{}, bottom{}, left{};
            // In class 1 a side without timing ends the attempt: the other is not measured.
            const bool topOk =
                MeasureSideTiming(L[r][c], L[r][c + 1], L[r + 1][c], L[r + 1][c + 1], C, true, g.polarity, top);
            if (!topOk && g.sizeClass == 1)
                return -1;
            const bool rightOk =
                MeasureSideTiming(L[r][c + 1], L[r + 1][c + 1], L[r][c], L[r + 1][c], R, false, g.polarity, right);
            if (!rightOk && g.sizeClass == 1)
                return -1;
            if (haveBelow[c])
                bottom = below[c];
            if (haveLeft)
                left = leftSide;
            if (!topOk && bottom.valid)
                TransferCentres(bottom, L[r][c], L[r][c + 1], top);
            if (!bottom.valid && topOk)
                TransferCentres(top, L[r + 1][c], L[r + 1][c + 1], bottom);
            if (!rightOk && left.valid)
                TransferCentres(left, L[r + 1][c + 1], L[r][c + 1], right);
            if (!left.valid && rightOk)
                TransferCentres(right, L[r + 1][c], L[r][c], left);
            // Left and right points from the bottom up: put them top to bottom
            // (a left side kept from the region before is so already).
            if (!haveLeft)
                Reverse(left);
            Reverse(right);
            SampleRegionModules(top, left, bottom, right, R, C, scratch);
            // Kept for the regions above and to the right as sampled here.
            below[c] = top;
            haveBelow[c] = topOk;
            leftSide = right;
            haveLeft = rightOk;
            for (int i = 0; i < R; ++i)
                std::memcpy(g.moduleMatrix + static_cast<int64_t>(r * R + i) * (C * A) + c * C, scratch + i * C, C);
        }
    }
    return 0;
}

}  // namespace barvex
