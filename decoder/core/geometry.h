// Geometric services the readers share: the grid-to-image perspective map and
// its fit, the row mapper, small solvers, line fits, intersections and clipping.
// No state: every operation works only on its arguments.
#pragma once
#include <cstdint>

namespace barvex {

struct Point {
    int32_t x;
    int32_t y;
};

// Four corners p0..p3; the outline runs p0-p1-p3-p2.
struct SymbolQuad {
    Point p[4];
};

// (x, y) = (a11 u + a12 v + a13, a21 u + a22 v + a23) / (a31 u + a32 v + a33).
struct PerspectiveTransform {
    int64_t a11, a12, a13, a21, a22, a23, a31, a32, a33;
};

constexpr int32_t kPerspectiveScale = 1 << 20;

using SampleRowFn = void (*)(const int32_t* xs, const int32_t* ys, int count, int userValue, uint8_t* out);

struct GridSampling {
    PerspectiveTransform transform;
    int32_t uLo, vLo, uHi, vHi;  // both corners included, at most 256 x 256
    int32_t rowStride;
    uint8_t* out;
    int32_t outOffset;
    int32_t userValue;
    int32_t reserved;
    SampleRowFn sampleRow;
};

// Where SampleGridRowsWithPoints appends the mapped points.
struct PointList {
    Point* points;
    int32_t count;
    int32_t capacity;
};

struct PerspectiveFit {
    const int32_t* imagePoints;  // x, y pairs
    const int32_t* gridPoints;   // u, v pairs
    int32_t count;
    int32_t reset;
    PerspectiveTransform* result;
    int32_t scale;
    double normal[8][8];
    double rhs[8];
};

struct ParabolaFit {
    const int32_t* xs;
    const int32_t* ys;
    int32_t count;
    int32_t reset;
    double sumX4, sumX3, sumX2, sumX, n, sumX2Y, sumXY, sumY;
    double a, b, c;  // y = a x^2 + b x + c
};

// axis 1: y = slope x + intercept; axis 0: x = slope y + intercept.
struct LineFit {
    double slope;
    double intercept;
    int32_t axis;
};

int MapGridPoint(const PerspectiveTransform* t, int32_t u, int32_t v, int32_t* x, int32_t* y);
int SampleGridRows(const GridSampling& request);
int SampleGridRowsWithPoints(const GridSampling& request, PointList& points);
int FitPerspective(PerspectiveFit& fit, int solve);
int FitPerspectiveFloat(PerspectiveFit& fit, float out[9]);
int SolveLinearSystem(double* a, double* b, int n);
int FitParabola(ParabolaFit& fit);
int FitLine(const Point* points, int n, LineFit* out, int axis);
void FitLineThroughPoints(Point p, Point q, LineFit* out);
int IntersectLineFits(const LineFit& l1, const LineFit& l2, Point* out);
int IntersectSegments(Point p, Point q, Point r, Point s, Point* out);
void ClipSegmentToImage(Point* p, Point* q, int32_t width, int32_t height);
int LinePoints(Point a, Point b, Point* out, int count);

}  // namespace barvex
