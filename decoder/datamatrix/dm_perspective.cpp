// Reading a symbol through the perspective of its four corners: a page
// leaning far back shrinks the modules along each side at its own rate,
// which the region sampling (centres carried from a dashed side to the solid
// side opposite) does not follow, and moves the far corner off the
// parallelogram of the L where the localisation may not find it. Here the
// corners (located, or the L's with the far corner guessed) define a
// plane-to-picture homography, refined until the finder and timing modules
// it places match best; the sizes that match best are sampled and decoded.
#include "dm_perspective.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dm_decode.h"
#include "dm_state.h"
#include "dm_tables.h"
#include "image.h"
#include "primitives.h"

namespace barvex {
namespace {

// Sizes tried in decoding, best pattern match first.
constexpr int kSizesDecoded = 2;
// Modules narrower than this along a side (pixels) cannot be sampled.
constexpr double kLeastPitch = 1.2;
// The pattern match a size needs once its corners are refined: the light
// and dark border modules' means this many of their pooled deviations apart.
constexpr double kLeastSeparation = 2.0;
// The match a size needs at the located corners to be refined at all, and
// the next size's against the best size's to be refined too.
constexpr double kLeastFirstSeparation = 1.2;
constexpr double kLeastShareOfBest = 0.9;
// Corner moves of the refinement (pixels), and rounds at each: the corners
// of an L whose far corner was only guessed may be a few pixels off, and the
// ends of its legs too when blur rounds them.
constexpr double kCornerSteps[] = {4.0, 2.0, 1.0, 0.5};
// Located corners are off by a pixel or so: their steps start here.
constexpr double kLocatedStep = 1.0;
constexpr int kRefineRounds = 2;
// Guessed corners whose match is still below this after the coarse steps
// are given up: the symbols read match far better by then.
constexpr double kLeastCoarseSeparation = 1.8;

// The plane (u, v) in [0, 1]^2 onto the picture: (0, 0) top-left, (1, 0)
// top-right, (1, 1) bottom-right, (0, 1) bottom-left.
struct Homography {
    double a, b, c, d, e, f, g, h;  // x = (a u + b v + c) / w, y = (d u + e v + f) / w, w = g u + h v + 1
};

bool SquareToQuad(const double x[4], const double y[4], Homography* out)
{
    const double dx1 = x[1] - x[2], dx2 = x[3] - x[2], dx3 = x[0] - x[1] + x[2] - x[3];
    const double dy1 = y[1] - y[2], dy2 = y[3] - y[2], dy3 = y[0] - y[1] + y[2] - y[3];
    const double den = dx1 * dy2 - dx2 * dy1;
    if (std::abs(den) < 1e-9)
        return false;
    Homography H{};
    H.g = (dx3 * dy2 - dx2 * dy3) / den;
    H.h = (dx1 * dy3 - dx3 * dy1) / den;
    H.a = x[1] - x[0] + H.g * x[1];
    H.b = x[3] - x[0] + H.h * x[3];
    H.c = x[0];
    H.d = y[1] - y[0] + H.g * y[1];
    H.e = y[3] - y[0] + H.h * y[3];
    H.f = y[0];
    *out = H;
    return true;
}

// A coordinate in the sampler's sixteenths of a pixel, rounded (a point
// far outside the picture only needs to stay outside).
int32_t Sixteenths(double v)
{
    const double clamped = std::clamp(16 * v, -1e6, 1e6);
    return static_cast<int32_t>(clamped + 1e6 + 0.5) - 1000000;
}

// The picture's points of n module centres along a line of the plane, from
// (u, v) in steps of (du, dv), in sixteenths of a pixel; a point the plane
// does not map to lies far outside.
void CentresAlong(const Homography& H, double u, double v, double du, double dv, int n, int32_t* xs, int32_t* ys)
{
    // The projective numerators and denominator are linear along the line.
    double X = H.a * u + H.b * v + H.c, Y = H.d * u + H.e * v + H.f, W = H.g * u + H.h * v + 1;
    const double dX = H.a * du + H.b * dv, dY = H.d * du + H.e * dv, dW = H.g * du + H.h * dv;
    for (int i = 0; i < n; ++i, X += dX, Y += dY, W += dW) {
        const bool maps = std::abs(W) > 1e-9;
        xs[i] = Sixteenths(maps ? X / W : -1e5);
        ys[i] = Sixteenths(maps ? Y / W : -1e5);
    }
}

// Border modules of the largest symbol: its four sides.
constexpr int kMaxBorder = 2 * (144 + 144);

// How well the border modules of a rows x cols symbol match a finder
// (left column, bottom row) and timing pattern (top row, right column):
// the distance of the light and dark modules' means in pooled deviations.
double BorderSeparation(const Homography& H, int rows, int cols, int polarity)
{
    int32_t xs[kMaxBorder], ys[kMaxBorder];
    uint8_t grey[kMaxBorder];
    const double du = 1.0 / cols, dv = 1.0 / rows;
    // Top row (timing, dark first), bottom row (finder), left column
    // (finder), right column (timing, dark at the bottom), each in full.
    CentresAlong(H, du / 2, dv / 2, du, 0, cols, xs, ys);
    CentresAlong(H, du / 2, 1 - dv / 2, du, 0, cols, xs + cols, ys + cols);
    CentresAlong(H, du / 2, dv / 2, 0, dv, rows, xs + 2 * cols, ys + 2 * cols);
    CentresAlong(H, 1 - du / 2, dv / 2, 0, dv, rows, xs + 2 * cols + rows, ys + 2 * cols + rows);
    const int n = 2 * (cols + rows);
    auto isDark = [&](int i) {
        if (i < cols)
            return i % 2 == 0;
        if (i < 2 * cols + rows)
            return true;
        return (rows - 1 - (i - 2 * cols - rows)) % 2 == 0;
    };
    SamplePointList(xs, ys, n, 128, grey);
    double sum[2] = {}, squares[2] = {};
    int count[2] = {};
    for (int i = 0; i < n; ++i) {
        const int k = isDark(i) == (polarity > 0) ? 0 : 1;  // 0: the darker kind
        sum[k] += grey[i];
        squares[k] += double(grey[i]) * grey[i];
        ++count[k];
    }
    if (count[0] == 0 || count[1] == 0)
        return 0;
    const double m0 = sum[0] / count[0], m1 = sum[1] / count[1];
    const double var = (squares[0] - sum[0] * m0 + squares[1] - sum[1] * m1) / (count[0] + count[1]);
    return (m1 - m0) / std::sqrt(var + 4.0);
}

double Length(const double x[4], const double y[4], int i, int j)
{
    return std::hypot(x[i] - x[j], y[i] - y[j]);
}

// Samples the whole symbol of size s and decodes its data regions.
int SampleAndDecodeSize(const Homography& H, const DataMatrixSize& s, int polarity)
{
    DataMatrixState& st = DmState();
    const int rows = s.symbolRows, cols = s.symbolCols;
    uint8_t* grey = st.samplePlane;
    int32_t xs[144], ys[144];
    for (int r = 0; r < rows; ++r) {
        CentresAlong(H, 0.5 / cols, (r + 0.5) / rows, 1.0 / cols, 0, cols, xs, ys);
        SamplePointList(xs, ys, cols, 128, grey + r * cols);
    }
    ModuleGrid grid{};
    grid.grey = grey;
    grid.bits = st.binaryPlane;
    grid.columns = cols;
    grid.rows = rows;
    grid.invert = polarity;
    // Each module against its 3 x 3 neighbours: the light falls off across a leaning page.
    BinarizeModuleGridAdaptive(grid);
    // The data regions joined without their finder and timing modules.
    const int regionH = s.regionRows + 2, regionW = s.regionCols + 2;
    uint8_t* data = st.samplePlane;
    int k = 0;
    for (int r = 0; r < rows; ++r) {
        if (r % regionH == 0 || r % regionH == regionH - 1)
            continue;
        for (int c = 0; c < cols; ++c)
            if (c % regionW != 0 && c % regionW != regionW - 1)
                data[k++] = st.binaryPlane[r * cols + c];
    }
    std::memset(st.text.bytes, 0, sizeof st.text.bytes);
    st.text.length = 0;
    return DecodeDataMatrix(data, s.dataRows, s.dataCols);
}

// The corners moved a step at a time, each way, while the border match of
// the size improves: the located sides may be a pixel off, a good part of a
// far module.
double RefineCorners(double x[4], double y[4], const DataMatrixSize& s, int polarity, bool guessed, Homography* H)
{
    double best = BorderSeparation(*H, s.symbolRows, s.symbolCols, polarity);
    // Tries the corner's coordinate moved by d: kept when the match improves.
    auto tryMove = [&](double* v, double d) {
        *v += d;
        Homography trial;
        if (SquareToQuad(x, y, &trial)) {
            const double separation = BorderSeparation(trial, s.symbolRows, s.symbolCols, polarity);
            if (separation > best) {
                best = separation;
                *H = trial;
                return true;
            }
        }
        *v -= d;
        return false;
    };
    for (double step : kCornerSteps) {
        if (step > kLocatedStep && !guessed)
            continue;
        if (step == kLocatedStep && guessed && best < kLeastCoarseSeparation)
            break;
        for (int round = 0; round < kRefineRounds; ++round) {
            bool moved = false;
            for (int corner = 0; corner < 4; ++corner)
                for (double* v : {&x[corner], &y[corner]})
                    moved = (tryMove(v, step) || tryMove(v, -step)) || moved;
            if (!moved)
                break;
        }
    }
    return best;
}

Point Rounded(double x, double y)
{
    return Point{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

// The localisation's size class of a symbol size.
int SizeClassOf(const DataMatrixSize& s)
{
    if (s.symbolRows != s.symbolCols)
        return s.regions == 1 ? 0 : -1;
    const int perSide = s.symbolRows / (s.regionRows + 2);
    return perSide == 1 ? 1 : perSide == 2 ? 2 : perSide <= 4 ? 4 : 6;
}

}  // namespace

int ReadThroughPerspective(const SymbolQuad& quad, int polarity, bool farCornerGuessed, bool squareOnly,
                           PerspectiveRead* read)
{
    // In the plane's order: top-left, top-right, bottom-right, bottom-left.
    const double x[4] = {double(quad.p[0].x), double(quad.p[1].x), double(quad.p[3].x), double(quad.p[2].x)};
    const double y[4] = {double(quad.p[0].y), double(quad.p[1].y), double(quad.p[3].y), double(quad.p[2].y)};
    Homography H;
    if (!SquareToQuad(x, y, &H))
        return kDmRejected;
    const double across = std::min(Length(x, y, 0, 1), Length(x, y, 3, 2));
    const double down = std::min(Length(x, y, 0, 3), Length(x, y, 1, 2));
    struct Scored {
        double separation;
        int size;
    } best[kSizesDecoded] = {};
    for (int i = 0; i < kDmSizeCount; ++i) {
        const DataMatrixSize& s = kDataMatrixSizes[i];
        if (i == kDmSize144Tail || (squareOnly && s.symbolRows != s.symbolCols) ||
            s.symbolRows * s.symbolCols > kDmSamplePlaneModules || across / s.symbolCols < kLeastPitch ||
            down / s.symbolRows < kLeastPitch)
            continue;
        const double separation = BorderSeparation(H, s.symbolRows, s.symbolCols, polarity);
        for (int k = 0; k < kSizesDecoded; ++k)
            if (separation > best[k].separation) {
                std::copy_backward(best + k, best + kSizesDecoded - 1, best + kSizesDecoded);
                best[k] = Scored{separation, i};
                break;
            }
    }
    int code = kDmRejected;
    for (const Scored& s : best) {
        if (s.separation < kLeastFirstSeparation || s.separation < kLeastShareOfBest * best[0].separation)
            break;
        double rx[4], ry[4];
        std::copy(x, x + 4, rx);
        std::copy(y, y + 4, ry);
        Homography refined = H;
        const double separation = RefineCorners(rx, ry, kDataMatrixSizes[s.size], polarity, farCornerGuessed, &refined);
        if (separation < kLeastSeparation)
            continue;
        code = SampleAndDecodeSize(refined, kDataMatrixSizes[s.size], polarity);
        if (code == 0) {
            read->quad = SymbolQuad{
                {Rounded(rx[0], ry[0]), Rounded(rx[1], ry[1]), Rounded(rx[3], ry[3]), Rounded(rx[2], ry[2])}};
            read->sizeClass = SizeClassOf(kDataMatrixSizes[s.size]);
            break;
        }
    }
    return code;
}

}  // namespace barvex
