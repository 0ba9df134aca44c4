#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace barvex;

namespace {

// A mild perspective in sixteenths of a pixel at scale 2^20: 8 px modules
// from (100, 80) px, with a slight tilt and vanishing.
PerspectiveTransform TiltedGrid()
{
    const int64_t s = kPerspectiveScale;
    return PerspectiveTransform{128 * s, 6 * s, 1600 * s, -4 * s, 130 * s, 1280 * s, s / 2000, s / 3000, s};
}

double TrueX(const PerspectiveTransform& t, double u, double v)
{
    return (t.a11 * u + t.a12 * v + t.a13) / (t.a31 * u + t.a32 * v + double(t.a33));
}
double TrueY(const PerspectiveTransform& t, double u, double v)
{
    return (t.a21 * u + t.a22 * v + t.a23) / (t.a31 * u + t.a32 * v + double(t.a33));
}

TEST(MapGridPoint, RoundsByHalfTheDenominatorAndRefusesZeroDenominators)
{
    const PerspectiveTransform identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t x = -1, y = -1;
    ASSERT_EQ(MapGridPoint(&identity, 7, -3, &x, &y), 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -3);
    // x = (3 + 2) / 4 = 1 and y = (-3 + 2) / 4 = 0, truncating toward zero.
    const PerspectiveTransform quarter{3, 0, 0, 0, -3, 0, 0, 0, 4};
    ASSERT_EQ(MapGridPoint(&quarter, 1, 1, &x, &y), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    const PerspectiveTransform vanishing{1, 0, 0, 0, 1, 0, 1, 0, -5};
    EXPECT_EQ(MapGridPoint(&vanishing, 5, 0, &x, &y), 0);
    EXPECT_EQ(MapGridPoint(nullptr, 0, 0, &x, &y), 0);
    const PerspectiveTransform huge{INT64_MAX, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(MapGridPoint(&huge, 2, 0, &x, &y), 0);  // beyond int32: no point
}

struct Captured {
    std::vector<std::vector<int32_t>> xs, ys;
    std::vector<uint8_t*> outs;
};
Captured* g_captured = nullptr;

void CaptureRow(const int32_t* xs, const int32_t* ys, int count, int userValue, uint8_t* out)
{
    EXPECT_EQ(userValue, 128);
    g_captured->xs.emplace_back(xs, xs + count);
    g_captured->ys.emplace_back(ys, ys + count);
    g_captured->outs.push_back(out);
}

class SampleGridRowsTest : public ::testing::Test {
protected:
    void SetUp() override { g_captured = &captured_; }
    void TearDown() override { g_captured = nullptr; }
    GridSampling Request(const PerspectiveTransform& t, int uLo, int vLo, int uHi, int vHi)
    {
        return GridSampling{t, uLo, vLo, uHi, vHi, 40, buffer_, 3, 128, 0, CaptureRow};
    }
    Captured captured_;
    uint8_t buffer_[40 * 257];  // row stride 40, up to 256 rows
};

// Interior points come from a truncating step off an extrapolated guess: an
// overshooting guess rounds up instead of to nearest, so a point may sit up to
// 1.5 units (sixteenths) from the exact image; the interpolated coordinate
// stays within the same bound on this mild perspective.
constexpr double kRowMapperTolerance = 1.5;

TEST_F(SampleGridRowsTest, EveryPointLiesWithinOneAndAHalfUnitsOfTheTrueImage)
{
    const PerspectiveTransform t = TiltedGrid();
    ASSERT_EQ(SampleGridRows(Request(t, 0, 0, 24, 24)), 1);
    ASSERT_EQ(captured_.xs.size(), 25u);
    for (int v = 0; v <= 24; ++v) {
        ASSERT_EQ(captured_.xs[v].size(), 25u);
        EXPECT_EQ(captured_.outs[v], buffer_ + 40 * v + 3);
        for (int u = 0; u <= 24; ++u) {
            EXPECT_NEAR(captured_.xs[v][u], TrueX(t, u, v), kRowMapperTolerance) << u << "," << v;
            EXPECT_NEAR(captured_.ys[v][u], TrueY(t, u, v), kRowMapperTolerance) << u << "," << v;
        }
    }
}

TEST_F(SampleGridRowsTest, AtMost256ColumnsAndRows)
{
    const PerspectiveTransform t = TiltedGrid();
    EXPECT_EQ(SampleGridRows(Request(t, 0, 0, 256, 0)), 0);
    EXPECT_TRUE(captured_.xs.empty());
    EXPECT_EQ(SampleGridRows(Request(t, 0, 0, 0, 256)), 0);
    EXPECT_EQ(SampleGridRows(Request(t, 5, 0, 4, 0)), 0);
    EXPECT_TRUE(captured_.xs.empty());
    ASSERT_EQ(SampleGridRows(Request(t, -10, 0, 245, 1)), 1);
    ASSERT_EQ(captured_.xs.size(), 2u);
    EXPECT_EQ(captured_.xs[0].size(), 256u);
}

TEST_F(SampleGridRowsTest, ACollapsedRowStopsTheMappingAfterTheRowsBeforeIt)
{
    // x = y = 100 (v - 2) / (u + 1): row 2 maps every column onto (0, 0).
    const PerspectiveTransform t{0, 100, -200, 0, 100, -200, 1, 0, 1};
    EXPECT_EQ(SampleGridRows(Request(t, 0, 0, 4, 3)), 0);
    ASSERT_EQ(captured_.xs.size(), 2u);
    // (2N + D) / (2D) truncates toward zero: -199.5 gives -199, -39.5 gives -39.
    EXPECT_EQ(captured_.xs[0][0], -199);
    EXPECT_EQ(captured_.xs[0][4], -39);
}

TEST_F(SampleGridRowsTest, RefusesTransformsWithAZeroRow)
{
    EXPECT_EQ(SampleGridRows(Request(PerspectiveTransform{0, 0, 0, 1, 2, 3, 0, 0, 1}, 0, 0, 3, 3)), 0);
    EXPECT_EQ(SampleGridRows(Request(PerspectiveTransform{1, 2, 3, 0, 0, 0, 0, 0, 1}, 0, 0, 3, 3)), 0);
    EXPECT_TRUE(captured_.xs.empty());
}

TEST_F(SampleGridRowsTest, PointVariantAppendsEveryMappedPointInOrder)
{
    const PerspectiveTransform t = TiltedGrid();
    std::vector<Point> storage(21 * 21);
    PointList points{storage.data(), 0, static_cast<int32_t>(storage.size())};
    ASSERT_EQ(SampleGridRowsWithPoints(Request(t, 0, 0, 20, 20), points), 1);
    ASSERT_EQ(points.count, 441);
    EXPECT_EQ(storage[0].x, captured_.xs[0][0]);
    EXPECT_EQ(storage[440].y, captured_.ys[20][20]);
    EXPECT_EQ(storage[21 * 3 + 5].x, captured_.xs[3][5]);
    // A short list takes what fits and no more.
    PointList shortList{storage.data(), 0, 10};
    ASSERT_EQ(SampleGridRowsWithPoints(Request(t, 0, 0, 20, 20), shortList), 1);
    EXPECT_EQ(shortList.count, 10);
}

PerspectiveFit NewFit(const std::vector<int32_t>& image, const std::vector<int32_t>& grid, PerspectiveTransform* out)
{
    PerspectiveFit fit{};
    fit.imagePoints = image.data();
    fit.gridPoints = grid.data();
    fit.count = static_cast<int32_t>(grid.size() / 2);
    fit.reset = 1;
    fit.result = out;
    fit.scale = kPerspectiveScale;
    return fit;
}

// The normal equations are solved in single precision, so the fitted map
// reproduces its points only approximately: we accept a quarter of a pixel
// (4 sixteenths) over a 25-module symbol of 8 px modules.
constexpr double kFitTolerance = 4.0;

TEST(FitPerspective, RecoversAPerspectiveFromItsPointsWithinAQuarterPixel)
{
    const PerspectiveTransform truth = TiltedGrid();
    std::vector<int32_t> grid, image;
    for (int v = 0; v <= 24; v += 6)
        for (int u = 0; u <= 24; u += 6) {
            grid.insert(grid.end(), {u, v});
            image.insert(image.end(), {static_cast<int32_t>(std::lround(TrueX(truth, u, v))),
                                       static_cast<int32_t>(std::lround(TrueY(truth, u, v)))});
        }
    PerspectiveTransform fitted{};
    PerspectiveFit fit = NewFit(image, grid, &fitted);
    ASSERT_EQ(FitPerspective(fit, 1), 1);
    EXPECT_EQ(fitted.a33, kPerspectiveScale);
    for (int v = 0; v <= 24; ++v)
        for (int u = 0; u <= 24; ++u) {
            int32_t x, y;
            ASSERT_EQ(MapGridPoint(&fitted, u, v, &x, &y), 1);
            EXPECT_NEAR(x, TrueX(truth, u, v), kFitTolerance) << u << "," << v;
            EXPECT_NEAR(y, TrueY(truth, u, v), kFitTolerance) << u << "," << v;
        }
    float floats[9];
    fit.reset = 1;
    ASSERT_EQ(FitPerspectiveFloat(fit, floats), 1);
    EXPECT_EQ(floats[8], 1.0f);
    EXPECT_NEAR(floats[0] * kPerspectiveScale, double(fitted.a11), std::fabs(fitted.a11 * 1e-5) + 1);
}

TEST(FitPerspective, AddingPointsWithoutResetKeepsTheSumsAndWithoutSolveOnlyAccumulates)
{
    const PerspectiveTransform truth = TiltedGrid();
    std::vector<int32_t> grid = {0, 0, 20, 0, 0, 20, 20, 20}, image;
    for (size_t i = 0; i < grid.size(); i += 2)
        image.insert(image.end(), {static_cast<int32_t>(std::lround(TrueX(truth, grid[i], grid[i + 1]))),
                                   static_cast<int32_t>(std::lround(TrueY(truth, grid[i], grid[i + 1])))});
    PerspectiveTransform fitted{9, 9, 9, 9, 9, 9, 9, 9, 9};
    PerspectiveFit fit = NewFit(image, grid, &fitted);
    ASSERT_EQ(FitPerspective(fit, 0), 1);
    // The reset cleared the result to the identity denominator, no solve happened.
    EXPECT_EQ(fitted.a11, 0);
    EXPECT_EQ(fitted.a33, 1);
    std::vector<int32_t> grid2 = {10, 10}, image2 = {static_cast<int32_t>(std::lround(TrueX(truth, 10, 10))),
                                                     static_cast<int32_t>(std::lround(TrueY(truth, 10, 10)))};
    fit.imagePoints = image2.data();
    fit.gridPoints = grid2.data();
    fit.count = 1;
    fit.reset = 0;
    ASSERT_EQ(FitPerspective(fit, 1), 1);
    int32_t x, y;
    ASSERT_EQ(MapGridPoint(&fitted, 5, 15, &x, &y), 1);
    EXPECT_NEAR(x, TrueX(truth, 5, 15), kFitTolerance);
    EXPECT_NEAR(y, TrueY(truth, 5, 15), kFitTolerance);
}

TEST(FitPerspective, TooFewPointsFailAndLeaveTheResult)
{
    std::vector<int32_t> grid = {0, 0, 1, 0, 0, 1}, image = {0, 0, 16, 0, 0, 16};
    PerspectiveTransform fitted{};
    PerspectiveFit fit = NewFit(image, grid, &fitted);
    EXPECT_EQ(FitPerspective(fit, 1), 0);
    EXPECT_EQ(fitted.a33, 1);
    fit.result = nullptr;
    EXPECT_EQ(FitPerspective(fit, 1), 0);
}

TEST(SolveLinearSystem, FullPivotingSolvesAndRefusesSingularOrOversizedSystems)
{
    // The first pivot is in the last column, so the solution must be unswapped.
    double a[9] = {0, 1, 5, 2, 0, 1, 1, 1, 1};
    double b[3] = {16, 7, 6};  // x = 2, y = 1, z = 3
    ASSERT_EQ(SolveLinearSystem(a, b, 3), 1);
    EXPECT_NEAR(b[0], 2, 1e-12);
    EXPECT_NEAR(b[1], 1, 1e-12);
    EXPECT_NEAR(b[2], 3, 1e-12);
    double singular[4] = {1, 2, 2, 4}, rhs[2] = {1, 2};
    EXPECT_EQ(SolveLinearSystem(singular, rhs, 2), 0);
    double one[1] = {4}, r1[1] = {2};
    ASSERT_EQ(SolveLinearSystem(one, r1, 1), 1);
    EXPECT_EQ(r1[0], 0.5);
    std::vector<double> big(21 * 21, 1.0), bigRhs(21, 1.0);
    EXPECT_EQ(SolveLinearSystem(big.data(), bigRhs.data(), 21), 0);
    EXPECT_EQ(SolveLinearSystem(one, r1, 0), 0);
}

TEST(FitParabola, RecoversTheCoefficientsAndAddsToEarlierSums)
{
    const std::vector<int32_t> xs = {-3, -1, 0, 2}, ys = {28, 6, 1, 3};  // y = 2x^2 - 3x + 1
    ParabolaFit fit{};
    fit.xs = xs.data();
    fit.ys = ys.data();
    fit.count = 2;
    fit.reset = 1;
    FitParabola(fit);  // the first two points only start the sums
    fit.xs = xs.data() + 2;
    fit.ys = ys.data() + 2;
    fit.reset = 0;
    ASSERT_EQ(FitParabola(fit), 1);
    EXPECT_NEAR(fit.a, 2, 1e-9);
    EXPECT_NEAR(fit.b, -3, 1e-9);
    EXPECT_NEAR(fit.c, 1, 1e-9);
    EXPECT_EQ(fit.n, 4);
}

TEST(FitLine, WorkedExamplesAndDegenerateInput)
{
    const Point vertical[] = {{3, 0}, {3, 10}};
    LineFit line{9, 9, 9};
    EXPECT_EQ(FitLine(vertical, 2, &line, 1), 0);
    ASSERT_EQ(FitLine(vertical, 2, &line, 0), 1);
    EXPECT_DOUBLE_EQ(line.slope, 0);
    EXPECT_DOUBLE_EQ(line.intercept, 3);
    EXPECT_EQ(line.axis, 0);
    const Point noisy[] = {{0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 9}};
    ASSERT_EQ(FitLine(noisy, 5, &line, 1), 1);
    EXPECT_NEAR(line.slope, 2, 1e-12);
    EXPECT_NEAR(line.intercept, 1, 1e-12);
    EXPECT_EQ(FitLine(noisy, 1, &line, 1), 0);
    // Squares beyond 32 bits stay exact.
    const Point far[] = {{50000, 1}, {60000, 2}};
    ASSERT_EQ(FitLine(far, 2, &line, 1), 1);
    EXPECT_NEAR(line.slope, 1e-4, 1e-12);
}

TEST(FitLineThroughPoints, ChoosesTheAxisOfTheLongerExtent)
{
    LineFit line;
    FitLineThroughPoints({0, 0}, {10, 5}, &line);
    EXPECT_EQ(line.axis, 1);
    EXPECT_DOUBLE_EQ(line.slope, 0.5);
    FitLineThroughPoints({2, 0}, {4, 10}, &line);
    EXPECT_EQ(line.axis, 0);
    EXPECT_DOUBLE_EQ(line.slope, 0.2);
    EXPECT_DOUBLE_EQ(line.intercept, 2);
    FitLineThroughPoints({5, 5}, {5, 5}, &line);  // equal extents: axis 0, a degenerate fit stays 0
    EXPECT_EQ(line.axis, 0);
    EXPECT_EQ(line.slope, 0);
    EXPECT_EQ(line.intercept, 0);
}

TEST(IntersectLineFits, WorkedExamplesWithTheirRoundingOffsets)
{
    Point out{-1, -1};
    ASSERT_EQ(IntersectLineFits(LineFit{1, 0, 1}, LineFit{0, 2, 0}, &out), 1);  // y = x and x = 2
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 2);
    out = Point{-1, -1};
    EXPECT_EQ(IntersectLineFits(LineFit{1, 0, 1}, LineFit{1.000001, 5, 1}, &out), 0);
    EXPECT_EQ(out.x, -1);
    // Same axis 1: y = 2x + 1 and y = -x + 7 meet at (2, 5), no offset added.
    ASSERT_EQ(IntersectLineFits(LineFit{2, 1, 1}, LineFit{-1, 7, 1}, &out), 1);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 5);
    // Same axis 0: x = 0.5 y + 1 and x = -0.5 y + 4 meet at y = 3, x = 2.5: + 0.4 gives (2, 3).
    ASSERT_EQ(IntersectLineFits(LineFit{0.5, 1, 0}, LineFit{-0.5, 4, 0}, &out), 1);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 3);
    // x = 2.7 from the axis-0 line first: 2.7 + 0.4 truncates to 3.
    ASSERT_EQ(IntersectLineFits(LineFit{0, 2.7, 0}, LineFit{0, 1, 1}, &out), 1);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 1);
    // Perpendicular-looking but parallel lines of different axes: y = 2x and x = 0.5y.
    EXPECT_EQ(IntersectLineFits(LineFit{2, 0, 1}, LineFit{0.5, 3, 0}, &out), 0);
    EXPECT_EQ(IntersectLineFits(LineFit{1, 0, 1}, LineFit{1.00001, 1e12, 1}, &out), 0);  // beyond int32
}

TEST(IntersectSegments, WorkedExamplesAndRounding)
{
    Point out{-1, -1};
    EXPECT_EQ(IntersectSegments({0, 0}, {10, 10}, {0, 10}, {10, 0}, &out), 1);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 5);
    out = Point{-1, -1};
    EXPECT_EQ(IntersectSegments({0, 0}, {1, 1}, {5, 0}, {6, 1}, &out), -1);
    EXPECT_EQ(out.x, -1);
    // Lines meet at (5, 5) beyond the second segment: 0, point still written.
    EXPECT_EQ(IntersectSegments({0, 0}, {10, 10}, {0, 10}, {3, 7}, &out), 0);
    EXPECT_EQ(out.x, 5);
    // (0,0)-(3,1) with x = 1.5: y = 0.5 rounds up to 1.
    EXPECT_EQ(IntersectSegments({0, 0}, {3, 1}, {0, 1}, {3, 0}, &out), 1);
    EXPECT_EQ(out.x, 2);  // 1.5 rounds half up
    EXPECT_EQ(out.y, 1);
}

TEST(ClipSegmentToImage, WorkedExamples)
{
    const struct {
        Point p, q;
        Point clippedP, clippedQ;
    } cases[] = {
        {{-10, 5}, {50, 5}, {0, 5}, {39, 5}},     {{-5, 0}, {-5, 10}, {0, 0}, {0, 0}},  // no extent along x
        {{-10, 5}, {-5, 5}, {0, 5}, {0, 5}},   // both ends moved onto the left border
        {{3, 4}, {20, 15}, {3, 4}, {20, 15}},  // inside: unchanged
        {{10, -10}, {10, 30}, {10, 0}, {10, 19}}, {{-20, -10}, {60, 30}, {0, 0}, {39, 19}},
    };
    for (const auto& c : cases) {
        Point p = c.p, q = c.q;
        ClipSegmentToImage(&p, &q, 40, 20);
        EXPECT_EQ(p.x, c.clippedP.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(p.y, c.clippedP.y) << c.p.x << "," << c.p.y;
        EXPECT_EQ(q.x, c.clippedQ.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(q.y, c.clippedQ.y) << c.p.x << "," << c.p.y;
    }
}

TEST(LinePoints, OffsetsSixteenUnitsApartAlongTheLongerAxis)
{
    Point out[32];
    ASSERT_EQ(LinePoints({0, 0}, {160, 0}, out, 32), 10);
    EXPECT_EQ(out[9].x, 144);
    EXPECT_EQ(out[9].y, 0);
    ASSERT_EQ(LinePoints({100, 100}, {20, 140}, out, 32), 5);
    EXPECT_EQ(out[1].x, -16);
    EXPECT_EQ(out[1].y, 8);
    EXPECT_EQ(out[4].x, -64);
    EXPECT_EQ(out[4].y, 32);
    EXPECT_EQ(LinePoints({0, 0}, {160, 0}, out, 3), 3);
    EXPECT_EQ(LinePoints({0, 0}, {0, 0}, out, 3), 0);
    EXPECT_EQ(LinePoints({0, 0}, {160, 0}, out, 0), 0);
}

}  // namespace
