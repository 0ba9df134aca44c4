// Smoothing of the region lattice of multi-region symbols: a projective map
// from region indices to image points is fitted per block of 3 x 3 regions
// and replaces the block's lattice points.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dm_locate.h"

namespace barvex {
namespace {

constexpr int kMaxFitPairs = 40;
// Map coefficients are fixed point in units of 1/8192; the denominator's constant term is this
// scale itself, standing for 1.
constexpr int64_t kMapScale = 8192;

// Symmetric 8 x 8 system by LDL^T without pivoting; tiny diagonals are not divided by.
bool SolveLdl8(double a[8][8], const double b[8], double x[8])
{
    double L[8][8] = {}, d[8] = {};
    for (int j = 0; j < 8; ++j) {
        double s = a[j][j];
        for (int k = 0; k < j; ++k)
            s -= L[j][k] * L[j][k] * d[k];
        d[j] = s;
        L[j][j] = 1;
        for (int i = j + 1; i < 8; ++i) {
            double t = a[i][j];
            for (int k = 0; k < j; ++k)
                t -= L[i][k] * L[j][k] * d[k];
            // A near-zero pivot zeroes its column here and its entry of y below, so that unknown
            // comes out as 0 instead of a huge value.
            L[i][j] = std::fabs(d[j]) < 0.001 ? 0.0 : t / d[j];
        }
    }
    double y[8];
    for (int i = 0; i < 8; ++i) {
        y[i] = b[i];
        for (int k = 0; k < i; ++k)
            y[i] -= L[i][k] * y[k];
    }
    for (int i = 0; i < 8; ++i)
        y[i] = std::fabs(d[i]) < 0.001 ? 0.0 : y[i] / d[i];
    for (int i = 7; i >= 0; --i) {
        x[i] = y[i];
        for (int k = i + 1; k < 8; ++k)
            x[i] -= L[k][i] * x[k];
    }
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

struct ProjectiveMap {
    int64_t c[8];  // x = (c0 i + c1 j + c2) / (c6 i + c7 j + S), y = (c3 i + c4 j + c5) / (...)
};

// Least squares on the map multiplied out by its denominator, which makes it linear in the eight
// unknowns: each point adds one equation for x and one for y to the normal equations, so four
// points are the minimum.
bool FitProjectiveMap(const Point* points, const int* is, const int* js, int n, ProjectiveMap* map)
{
    n = std::min(n, kMaxFitPairs);
    if (n < 4)
        return false;
    double a[8][8] = {}, b[8] = {};
    for (int k = 0; k < n; ++k) {
        const double i = is[k], j = js[k], x = points[k].x, y = points[k].y;
        const double rx[8] = {i, j, 1, 0, 0, 0, -i * x, -j * x};
        const double ry[8] = {0, 0, 0, i, j, 1, -i * y, -j * y};
        for (int r = 0; r < 8; ++r) {
            for (int s = 0; s < 8; ++s)
                a[r][s] += rx[r] * rx[s] + ry[r] * ry[s];
            b[r] += rx[r] * x + ry[r] * y;
        }
    }
    double solution[8];
    if (!SolveLdl8(a, b, solution))
        return false;
    for (int k = 0; k < 8; ++k) {
        const double v = solution[k] * kMapScale;
        // Converting a double beyond the int64_t range is undefined, so oversized coefficients
        // fail the fit before the cast.
        if (!(std::fabs(v) < 9e15))
            return false;
        map->c[k] = static_cast<int64_t>(v);
    }
    return true;
}

bool Apply(const ProjectiveMap& m, int i, int j, Point* out)
{
    const int64_t den = m.c[6] * i + m.c[7] * j + kMapScale;
    if (den == 0)
        return false;
    const auto divide = [den](int64_t num) {
        // Half the divisor is added with the quotient's sign, as integer division truncates toward
        // zero: with den 8192, 20480 (2.5) gives 3 and -20480 gives -3.
        const int64_t half = (den > 0 ? den : -den) / 2;
        return static_cast<int32_t>((num + (((num >= 0) == (den > 0)) ? half : -half)) / den);
    };
    *out = Point{divide(m.c[0] * i + m.c[1] * j + m.c[2]), divide(m.c[3] * i + m.c[4] * j + m.c[5])};
    return true;
}

}  // namespace

void SmoothLattice(DataMatrixGeometry& g)
{
    if (g.regionsAcross < 2)
        return;
    const int D = g.regionsDown, A = g.regionsAcross;
    Point smoothed[kDmMaxLattice][kDmMaxLattice];
    // Every fit reads the untouched g.lattice while results gather in this copy, so no block is
    // fitted to points already smoothed.
    std::memcpy(smoothed, g.lattice, sizeof smoothed);
    ProjectiveMap last{};
    bool haveMap = false;
    for (int r0 = 0; r0 < D; r0 += 3)
        for (int c0 = 0; c0 < A; c0 += 3) {
            const int r1 = std::min(r0 + 3, D), c1 = std::min(c0 + 3, A);
            // A leftover block one region deep borrows the region before it for the fit only: with
            // D = 4 the second block starts at r0 = 3 but is fitted on rows 2 to 4.
            const int fr0 = r1 - r0 < 2 ? std::max(0, r0 - 1) : r0;
            const int fc0 = c1 - c0 < 2 ? std::max(0, c0 - 1) : c0;
            Point points[kMaxFitPairs];
            int is[kMaxFitPairs], js[kMaxFitPairs], n = 0;
            for (int i = fr0; i <= r1; ++i)
                for (int j = fc0; j <= c1 && n < kMaxFitPairs; ++j) {
                    points[n] = g.lattice[i][j];
                    is[n] = i;
                    js[n] = j;
                    ++n;
                }
            ProjectiveMap map;
            if (FitProjectiveMap(points, is, js, n, &map)) {
                last = map;
                haveMap = true;
            }
            // After a failed fit the last good map is extended to this block, which works because
            // maps take whole-lattice indices; before any good fit the points stay as they were.
            if (!haveMap)
                continue;
            for (int i = r0; i <= r1; ++i)
                for (int j = c0; j <= c1; ++j) {
                    Point p;
                    if (!Apply(last, i, j, &p))
                        continue;
                    // Boundary points were already visited by an earlier block, so the two results
                    // are averaged to avoid a jump: 10 and 13 give 12. Where four blocks meet, the
                    // last one weighs half.
                    const bool shared = (i == r0 && r0 > 0) || (j == c0 && c0 > 0);
                    if (shared)
                        p = Point{(p.x + 1 + smoothed[i][j].x) / 2, (p.y + 1 + smoothed[i][j].y) / 2};
                    smoothed[i][j] = p;
                }
        }
    std::memcpy(g.lattice, smoothed, sizeof smoothed);
}

}  // namespace barvex
