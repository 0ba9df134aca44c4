/*
 * Solves small dense linear systems by elimination and uses that to fit y = a*x^2 + b*x + c by
 * least squares. FitParabola adds points to power sums kept in the caller's ParabolaFit, then
 * builds the 3 x 3 normal equations in local arrays, because SolveLinearSystem overwrites its
 * inputs. As the sums persist, points can arrive over several calls, with reset at 1 on the first.
 */
#include <cmath>
#include <cstring>
#include <utility>

#include "geometry.h"

namespace barvex {

constexpr int kMaxSystemSize = 20;

int SolveLinearSystem(double* a, double* b, int n)
{
    if (a == nullptr || b == nullptr || n < 1 || n > kMaxSystemSize)
        return 0;
    int column[kMaxSystemSize];
    for (int i = 0; i < n; ++i)
        column[i] = i;
    const auto at = [a, n](int r, int c) -> double& { return a[r * n + c]; };
    for (int j = 0; j < n; ++j) {
        // Full pivoting: the largest remaining entry becomes the pivot.
        int pr = j, pc = j;
        for (int r = j; r < n; ++r)
            for (int c = j; c < n; ++c)
                if (std::fabs(at(r, c)) > std::fabs(at(pr, pc))) {
                    pr = r;
                    pc = c;
                }
        if (pr != j) {
            for (int c = 0; c < n; ++c)
                std::swap(at(j, c), at(pr, c));
            std::swap(b[j], b[pr]);
        }
        if (pc != j) {
            for (int r = 0; r < n; ++r)
                std::swap(at(r, j), at(r, pc));
            std::swap(column[j], column[pc]);
        }
        const double pivot = at(j, j);
        // The pivot is the largest entry left, so when it vanishes beside 1.0 the system counts as
        // singular. By then a and b may already be changed.
        if (std::fabs(pivot) + 1.0 == 1.0)
            return 0;
        for (int c = j; c < n; ++c)
            at(j, c) /= pivot;
        b[j] /= pivot;
        for (int r = j + 1; r < n; ++r) {
            // Copied first, since the loop below turns this entry into zero.
            const double f = at(r, j);
            if (f == 0.0)
                continue;
            for (int c = j; c < n; ++c)
                at(r, c) -= f * at(j, c);
            b[r] -= f * b[j];
        }
    }
    // Bottom row first, so each b[c] used is already final; the pivots were scaled to 1, so no
    // division is needed.
    for (int r = n - 1; r >= 0; --r)
        for (int c = r + 1; c < n; ++c)
            b[r] -= at(r, c) * b[c];
    // Undo the column swaps: solution entry j belongs to unknown column[j].
    double solution[kMaxSystemSize];
    for (int j = 0; j < n; ++j)
        solution[column[j]] = b[j];
    std::memcpy(b, solution, sizeof(double) * n);
    return 1;
}

int FitParabola(ParabolaFit& fit)
{
    if (fit.reset == 1) {
        fit.sumX4 = fit.sumX3 = fit.sumX2 = fit.sumX = fit.n = 0.0;
        fit.sumX2Y = fit.sumXY = fit.sumY = 0.0;
    }
    if (fit.xs != nullptr && fit.ys != nullptr)
        for (int i = 0; i < fit.count; ++i) {
            const int64_t x = fit.xs[i], y = fit.ys[i];
            const int64_t x2 = x * x;
            fit.sumX4 += static_cast<double>(x2) * static_cast<double>(x2);
            fit.sumX3 += static_cast<double>(x2) * static_cast<double>(x);
            fit.sumX2 += static_cast<double>(x2);
            fit.sumX += static_cast<double>(x);
            fit.n += 1.0;
            fit.sumX2Y += static_cast<double>(x2) * static_cast<double>(y);
            fit.sumXY += static_cast<double>(x * y);
            fit.sumY += static_cast<double>(y);
        }
    double m[9] = {fit.sumX4, fit.sumX3, fit.sumX2, fit.sumX3, fit.sumX2, fit.sumX, fit.sumX2, fit.sumX, fit.n};
    double r[3] = {fit.sumX2Y, fit.sumXY, fit.sumY};
    // Fewer than three distinct x values make the matrix singular. On failure a, b and c keep
    // their old values, while the sums keep the new points.
    if (!SolveLinearSystem(m, r, 3))
        return 0;
    fit.a = r[0];
    fit.b = r[1];
    fit.c = r[2];
    return 1;
}

}  // namespace barvex
