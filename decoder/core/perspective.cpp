/*
 * Applies and estimates the perspective transform between grid coordinates (u, v) and image
 * coordinates (x, y). Mapping divides two linear forms in u and v by a common third; MapGridPoint
 * does this for one point, while MapRows goes through a grid row by row and hands each row to a
 * callback, a point list or both. Fitting goes the other way: point pairs are added into normal
 * equations kept in the caller's PerspectiveFit, which are then solved for eight coefficients with
 * the ninth fixed. Because the sums live in that struct, pairs can be added over several calls
 * before one solve.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "geometry.h"

namespace barvex {
namespace {

using Wide = __int128;  // garbage coefficients must not overflow into undefined behaviour

bool FitsInt32(Wide v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Rounded division (2N + D) / (2D), truncating; false when it leaves int32.
bool RoundedQuotient(Wide n, Wide d, int32_t* out)
{
    // Adds one half to the quotient before truncating, for either sign of d: 7 / 2 gives 4 and -7
    // / 2 gives -3. d must not be zero; MapRow checks that first.
    const Wide q = (2 * n + d) / (2 * d);
    if (!FitsInt32(q))
        return false;
    *out = static_cast<int32_t>(q);
    return true;
}

// Goes through unsigned types to keep just the low 32 bits: 2^32 + 5 becomes 5.
int32_t Low32(Wide v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// One interior coordinate from the 32-bit wrapped numerator and denominator,
// a Newton-like step from the guess g. Divides in 64 bits so INT_MIN / -1 cannot trap.
bool InteriorCoordinate(Wide numerator, Wide denominator, int32_t guess, int32_t* out)
{
    const int32_t n = Low32(numerator), d = Low32(denominator);
    if (d == 0)
        return false;
    // Half the divisor plus the remainder left by the guess, modulo 2^32. With n = 1000, d = 7 and
    // guess = 140 this is 3 + 1000 - 980 = 23, and 23 / 7 = 3 corrects the guess to 143. When d
    // itself fits 32 bits, a numerator that has wrapped does no harm as long as this sum fits.
    const int32_t top = static_cast<int32_t>(static_cast<uint32_t>(d >> 1) + static_cast<uint32_t>(n) -
                                             static_cast<uint32_t>(guess) * static_cast<uint32_t>(d));
    const int64_t value = int64_t{guess} + int64_t{top} / d;
    *out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

struct RowPoints {
    int32_t xs[257];
    int32_t ys[257];
};

// Maps grid row v to n + 1 image points; false ends the mapping.
bool MapRow(const PerspectiveTransform& t, int32_t uLo, int32_t n, int32_t v, RowPoints& row)
{
    // Both numerators and the denominator at the row's first column; moving n columns on just adds
    // n times the u coefficients.
    const Wide nx = Wide{t.a11} * uLo + Wide{t.a12} * v + t.a13;
    const Wide ny = Wide{t.a21} * uLo + Wide{t.a22} * v + t.a23;
    const Wide d = Wide{t.a31} * uLo + Wide{t.a32} * v + t.a33;
    if (d == 0)
        return false;
    const Wide nxEnd = nx + Wide{t.a11} * n, nyEnd = ny + Wide{t.a21} * n, dEnd = d + Wide{t.a31} * n;
    if (dEnd == 0)
        return false;
    int32_t x0, y0, xn, yn;
    if (!RoundedQuotient(nx, d, &x0) || !RoundedQuotient(ny, d, &y0) || !RoundedQuotient(nxEnd, dEnd, &xn) ||
        !RoundedQuotient(nyEnd, dEnd, &yn))
        return false;
    // A row that collapses to one point has no direction to interpolate along. This also refuses n
    // == 0, where both ends are the same column.
    if (x0 == xn && y0 == yn)
        return false;
    row.xs[0] = x0;
    row.ys[0] = y0;
    row.xs[n] = xn;
    row.ys[n] = yn;
    // The coordinate that changes more along the row is computed exactly, the other interpolated.
    const bool xExact = std::llabs(int64_t{yn} - y0) < std::llabs(int64_t{xn} - x0);
    int32_t* exact = xExact ? row.xs : row.ys;
    int32_t* other = xExact ? row.ys : row.xs;
    const Wide exactNum = xExact ? nx : ny;
    const Wide exactStep = xExact ? t.a11 : t.a21;
    const int64_t span = int64_t{exact[n]} - exact[0];
    if (span == 0)
        return false;
    const int64_t otherSpan = int64_t{other[n]} - other[0];
    for (int32_t k = 1; k < n; ++k) {
        // Extrapolates the last two points linearly, which keeps the correction in
        // InteriorCoordinate small; the first interior point has just the row start to go by.
        const int32_t guess = k == 1 ? exact[0] : static_cast<int32_t>(2 * int64_t{exact[k - 1]} - exact[k - 2]);
        if (!InteriorCoordinate(exactNum + exactStep * k, d + Wide{t.a31} * k, guess, &exact[k]))
            return false;
        // A perspective map keeps lines straight, so the row lies on the line through its two
        // ends. With exact running 100 to 200 and other 50 to 70, exact = 130 gives 50 + 30 * 20 /
        // 100 = 56.
        other[k] = static_cast<int32_t>(other[0] + (Wide{exact[k]} - exact[0]) * otherSpan / span);
    }
    return true;
}

int MapRows(const GridSampling& request, PointList* points)
{
    const PerspectiveTransform& t = request.transform;
    // An all-zero numerator row would send the whole grid to one x or one y.
    if ((t.a11 == 0 && t.a12 == 0 && t.a13 == 0) || (t.a21 == 0 && t.a22 == 0 && t.a23 == 0))
        return 0;
    const int64_t n = int64_t{request.uHi} - request.uLo, rows = int64_t{request.vHi} - request.vLo;
    // At most 256 points per row, which fits the RowPoints arrays.
    if (n < 0 || n > 255 || rows < 0 || rows > 255)
        return 0;
    RowPoints row;
    int64_t rowOffset = 0;
    for (int32_t v = request.vLo; v <= request.vHi; ++v) {
        // A failure ends the whole grid, but rows already passed to the callback or appended to
        // the list stay there.
        if (!MapRow(t, request.uLo, static_cast<int32_t>(n), v, row))
            return 0;
        const int count = static_cast<int>(n) + 1;
        if (request.sampleRow != nullptr)
            request.sampleRow(row.xs, row.ys, count, request.userValue,
                              request.out == nullptr ? nullptr : request.out + rowOffset + request.outOffset);
        // Appends after whatever the list already holds; points beyond the capacity are dropped
        // without changing the result.
        if (points != nullptr)
            for (int k = 0; k < count && points->count < points->capacity; ++k)
                points->points[points->count++] = Point{row.xs[k], row.ys[k]};
        rowOffset += request.rowStride;
    }
    return 1;
}

// LDL^T solution of the 8 x 8 normal equations in single precision; false on
// a pivot below 0.001. Textbook order: column by column, then forward and back
// substitution.
bool SolvePerspectiveSums(const double normal[8][8], const double rhs[8], float solution[8])
{
    float a[8][8], l[8][8] = {}, d[8];
    // The factorization reads just the diagonal and the entries below it, relying on the matrix
    // being symmetric.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            a[i][j] = static_cast<float>(normal[i][j]);
    for (int j = 0; j < 8; ++j) {
        float dj = a[j][j];
        for (int k = 0; k < j; ++k)
            dj -= l[j][k] * l[j][k] * d[k];
        // The magnitude is tested, and the negated comparison also catches NaN. Too few or badly
        // placed points show up here as a vanishing pivot.
        if (!(std::fabs(dj) >= 0.001f))
            return false;
        d[j] = dj;
        l[j][j] = 1.0f;
        for (int i = j + 1; i < 8; ++i) {
            float v = a[i][j];
            for (int k = 0; k < j; ++k)
                v -= l[i][k] * l[j][k] * d[k];
            l[i][j] = v / dj;
        }
    }
    float z[8];
    for (int i = 0; i < 8; ++i) {
        float v = static_cast<float>(rhs[i]);
        for (int k = 0; k < i; ++k)
            v -= l[i][k] * z[k];
        z[i] = v;
    }
    for (int i = 0; i < 8; ++i)
        z[i] /= d[i];
    // Solves with the transpose of l, hence the swapped indices, and from the last unknown upwards
    // because each one needs those after it.
    for (int i = 7; i >= 0; --i) {
        float v = z[i];
        for (int k = i + 1; k < 8; ++k)
            v -= l[k][i] * solution[k];
        solution[i] = v;
    }
    // Single precision can overflow during the substitutions even when the pivots passed.
    for (int i = 0; i < 8; ++i)
        if (!std::isfinite(solution[i]))
            return false;
    return true;
}

// Adds the normal equations of every point pair. The rows of the linearised
// problem are (u, v, 1, 0, 0, 0, -u x, -v x | x) and (0, 0, 0, u, v, 1, -u y, -v y | y);
// coordinate products are formed in 64-bit integers, then converted.
void AccumulateSums(PerspectiveFit& fit)
{
    // Adds to the existing sums without clearing them. Each pair gives two equations from
    // multiplying out the denominator: u = 2, v = 3, x = 50 yields the row (2, 3, 1, 0, 0, 0,
    // -100, -150) with right side 50.
    for (int i = 0; i < fit.count; ++i) {
        const int64_t x = fit.imagePoints[2 * i], y = fit.imagePoints[2 * i + 1];
        const int64_t u = fit.gridPoints[2 * i], v = fit.gridPoints[2 * i + 1];
        const double rowX[8] = {double(u), double(v), 1.0, 0.0, 0.0, 0.0, double(-u * x), double(-v * x)};
        const double rowY[8] = {0.0, 0.0, 0.0, double(u), double(v), 1.0, double(-u * y), double(-v * y)};
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c)
                fit.normal[r][c] += rowX[r] * rowX[c] + rowY[r] * rowY[c];
            fit.rhs[r] += rowX[r] * double(x) + rowY[r] * double(y);
        }
    }
}

void PrepareFit(PerspectiveFit& fit, bool resetsResult)
{
    // Any value other than 1 keeps the earlier sums. The flag is not cleared here, so a caller
    // adding a second batch must change it first or lose the first batch.
    if (fit.reset == 1) {
        if (resetsResult && fit.result != nullptr) {
            *fit.result = PerspectiveTransform{};
            fit.result->a33 = 1;
        }
        std::memset(fit.normal, 0, sizeof fit.normal);
        std::memset(fit.rhs, 0, sizeof fit.rhs);
    }
    // Without both point arrays nothing is added, which allows a call that just resets or solves.
    if (fit.imagePoints != nullptr && fit.gridPoints != nullptr)
        AccumulateSums(fit);
}

}  // namespace

int MapGridPoint(const PerspectiveTransform* t, int32_t u, int32_t v, int32_t* x, int32_t* y)
{
    if (t == nullptr)
        return 0;
    const Wide d = Wide{t->a31} * u + Wide{t->a32} * v + t->a33;
    if (d == 0)
        return 0;
    // Half of d carries the sign of d, so rounding works for negative denominators too: 15 / 10
    // and -15 / -10 both give 2.
    const Wide h = d / 2;
    const Wide mx = (Wide{t->a11} * u + Wide{t->a12} * v + t->a13 + h) / d;
    const Wide my = (Wide{t->a21} * u + Wide{t->a22} * v + t->a23 + h) / d;
    // Checked before either output is written, so a failure leaves x and y alone.
    if (!FitsInt32(mx) || !FitsInt32(my))
        return 0;
    if (x != nullptr)
        *x = static_cast<int32_t>(mx);
    if (y != nullptr)
        *y = static_cast<int32_t>(my);
    return 1;
}

int SampleGridRows(const GridSampling& request)
{
    return MapRows(request, nullptr);
}

int SampleGridRowsWithPoints(const GridSampling& request, PointList& points)
{
    return MapRows(request, &points);
}

// With solve other than 1 this just gathers points and returns 1. To fit several batches, call
// with reset 1 first, then with reset 0, and set solve to 1 on the last call.
int FitPerspective(PerspectiveFit& fit, int solve)
{
    if (fit.result == nullptr)
        return 0;
    PrepareFit(fit, true);
    if (solve != 1)
        return 1;
    float solution[8];
    if (!SolvePerspectiveSums(fit.normal, fit.rhs, solution))
        return 0;
    int64_t coefficient[8];
    for (int i = 0; i < 8; ++i) {
        // The solve fixes the ninth coefficient at 1; multiplying all nine by scale leaves the
        // mapping the same but keeps fractions in integers. With scale 1000, 2.5 is stored as 2500
        // beside a33 = 1000.
        const double scaled = static_cast<double>(solution[i]) * fit.scale;
        // A coefficient beyond int64 cannot come from a real symbol: the fit fails.
        if (!(std::fabs(scaled) < 9.0e18))
            return 0;
        coefficient[i] = static_cast<int64_t>(scaled);
    }
    // Written once all eight coefficients have passed; after a failure the result is what it was
    // before the solve, or the reset value if reset was 1.
    PerspectiveTransform& t = *fit.result;
    t = PerspectiveTransform{coefficient[0], coefficient[1], coefficient[2], coefficient[3], coefficient[4],
                             coefficient[5], coefficient[6], coefficient[7], fit.scale};
    return 1;
}

// Solves on each call, does not need or touch fit.result, and applies no scale. On failure out is
// unchanged, though the new points remain in the sums.
int FitPerspectiveFloat(PerspectiveFit& fit, float out[9])
{
    if (out == nullptr)
        return 0;
    PrepareFit(fit, false);
    float solution[8];
    if (!SolvePerspectiveSums(fit.normal, fit.rhs, solution))
        return 0;
    for (int i = 0; i < 8; ++i)
        out[i] = solution[i];
    out[8] = 1.0f;
    return 1;
}

}  // namespace barvex
