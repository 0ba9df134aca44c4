/*
 * Draws a symbol backwards: each pixel of a square canvas is mapped into the symbol's plane at
 * sixteen points, and the share that lands on dark modules mixes the two greys. Finish then blurs,
 * adds noise and rounds to bytes, for symbols and blank pages alike. The corner positions come
 * from the forward mapping of the same quadrilateral. The noise generator is seeded anew for every
 * picture, so a picture does not depend on those drawn before it.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace barvex_test {
namespace {

// Homography from the unit plane of the symbol to the image: h maps (u, v)
// to (x, y) with x = (h0 u + h1 v + h2) / (h6 u + h7 v + 1).
struct Homography {
    // The 3 x 3 matrix row by row with its ninth entry fixed at 1: 0 to 2 give x, 3 to 5 give y, 6
    // and 7 the divisor both share.
    double h[8];
};

// Gauss-Jordan elimination with partial pivoting; the ninth column is the right-hand side. On
// success unknown i is a[i][8] / a[i][i], a division left to the caller. On false, a is left
// partly reduced.
bool Solve8(double a[8][9])
{
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-12)
            return false;
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < 8; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c] / a[c][c];
            // Starting at c is enough, since the pivot row is already zero to the left of it.
            for (int k = c; k < 9; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    return true;
}

// Maps the four source points onto the four destination points.
Homography Fit(const double src[4][2], const double dst[4][2])
{
    double a[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        const double u = src[i][0], v = src[i][1], x = dst[i][0], y = dst[i][1];
        // Multiplying the homography by its divisor makes it linear in h: h0 u + h1 v + h2 - h6 u
        // x - h7 v x = x. Each point pair gives one such row for x and one for y, so four pairs
        // fill the eight rows.
        const double rowX[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
        const double rowY[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
        std::copy(rowX, rowX + 9, a[2 * i]);
        std::copy(rowY, rowY + 9, a[2 * i + 1]);
    }
    // Stays all zero when the equations have no single solution; Apply then sends every point to
    // (0, 0).
    Homography hm{};
    if (Solve8(a))
        for (int i = 0; i < 8; ++i)
            hm.h[i] = a[i][8] / a[i][i];
    return hm;
}

void Apply(const Homography& hm, double u, double v, double* x, double* y)
{
    const double* h = hm.h;
    const double w = h[6] * u + h[7] * v + 1.0;
    *x = (h[0] * u + h[1] * v + h[2]) / w;
    *y = (h[3] * u + h[4] * v + h[5]) / w;
}

// Two one-dimensional passes, rows into tmp and then columns back into plane, which equal one
// two-dimensional Gaussian. Beyond an edge the border pixel is repeated, so the paper does not
// darken there.
void GaussianBlur(std::vector<double>& plane, int width, int height, double sigma)
{
    if (sigma <= 0.0)
        return;
    // Three sigmas on each side: sigma 1.2 gives ceil(3.6) = 4, so nine weights.
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += kernel[k + radius] = std::exp(-0.5 * k * k / (sigma * sigma));
    // With weights that add up to 1, an even area keeps its grey.
    for (double& k : kernel)
        k /= sum;
    std::vector<double> tmp(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[k + radius] * plane[static_cast<size_t>(y) * width + std::clamp(x + k, 0, width - 1)];
            tmp[static_cast<size_t>(y) * width + x] = v;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[k + radius] * tmp[static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * width + x];
            plane[static_cast<size_t>(y) * width + x] = v;
        }
}

// Noise is added after the blur, which would otherwise smooth it away. The blur works in place, so
// the caller's plane is changed.
GreyImage Finish(std::vector<double>& plane, int width, int height, const Distortion& d)
{
    GaussianBlur(plane, width, height, d.blur);
    GreyImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(plane.size());
    std::mt19937 rng(d.seed);
    // The distribution requires a deviation above zero, so 1.0 fills in when noise is off and
    // nothing is drawn.
    std::normal_distribution<double> noise(0.0, d.noise > 0 ? d.noise : 1.0);
    for (size_t i = 0; i < plane.size(); ++i) {
        const double v = plane[i] + (d.noise > 0 ? noise(rng) : 0.0);
        // Clamping must precede the cast: a noisy 265 becomes 255, where the bare cast would wrap
        // it to 9.
        image.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return image;
}

}  // namespace

GreyImage Render(const ModuleMatrix& symbol, const Distortion& d)
{
    if (!symbol.ok())
        return GreyImage{};
    const bool linear = symbol.rows == 1;
    // By default 120 columns give bars 30 modules high, while 40 columns would give 10 and are
    // raised to 20.
    const double barHeight = d.barHeight > 0 ? d.barHeight : std::max(20.0, symbol.columns / 4.0);
    // The symbol plane in modules, quiet zone included.
    const double planeW = symbol.columns + 2.0 * d.quietZone;
    const double planeH = (linear ? barHeight : symbol.rows) + 2.0 * d.quietZone;
    const double w = planeW * d.moduleSize, h = planeH * d.moduleSize;
    // Destination: the plane's rectangle turned about its centre, its far (top)
    // edge shortened for perspective, inside a canvas with the margin around.
    const double diagonal = std::sqrt(w * w + h * h);
    // Without perspective, a rectangle turned about its centre stays within its diagonal, so one
    // size serves every angle. A plane of 116 x 116 pixels with margin 16 gives 165 + 32 = 197,
    // and its unturned left edge falls on floor(40.5) = 40.
    const int size = static_cast<int>(std::ceil(diagonal)) + 2 * d.margin;
    // Centred so that an unturned symbol of whole-pixel modules has crisp edges.
    const double cx = std::floor((size - w) / 2.0) + w / 2.0, cy = std::floor((size - h) / 2.0) + h / 2.0;
    const double angle = d.rotation * M_PI / 180.0, c = std::cos(angle), s = std::sin(angle);
    // Half of the perspective goes to each edge: 0.25 makes the far edge 0.875 w and the near edge
    // 1.125 w, so the mean width stays w.
    const double shrink = d.perspective / 2.0;
    const double local[4][2] = {{-w / 2 * (1 - shrink), -h / 2},
                                {w / 2 * (1 - shrink), -h / 2},
                                {-w / 2 * (1 + shrink), h / 2},
                                {w / 2 * (1 + shrink), h / 2}};
    double dst[4][2];
    for (int i = 0; i < 4; ++i) {
        // Image y grows downwards, so these signs make a positive angle turn counter-clockwise: at
        // 90 degrees the top-right corner lands at the top left.
        dst[i][0] = cx + c * local[i][0] + s * local[i][1];
        dst[i][1] = cy - s * local[i][0] + c * local[i][1];
    }
    // Fit pairs points by index, so this order must match that of local.
    const double src[4][2] = {{0, 0}, {planeW, 0}, {0, planeH}, {planeW, planeH}};
    const Homography toImage = Fit(src, dst);
    // The inverse is fitted from the same pairs with the roles swapped. Drawing from pixel to
    // plane gives every pixel a value and leaves no holes.
    const Homography toPlane = Fit(dst, src);

    std::vector<double> plane(static_cast<size_t>(size) * size);
    constexpr int kSub = 4;  // 4 x 4 samples per pixel for clean edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int darkSamples = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    double u, v;
                    // Samples sit at the centres of the 4 x 4 cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of a pixel.
                    Apply(toPlane, x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub, &u, &v);
                    const int column = static_cast<int>(std::floor(u - d.quietZone));
                    // A linear symbol has only row 0, whatever v is; insideBars limits its height
                    // instead.
                    const int row = linear ? 0 : static_cast<int>(std::floor(v - d.quietZone));
                    const bool insideBars = linear ? v >= d.quietZone && v < d.quietZone + barHeight : true;
                    // The range tests come first because at() checks no bounds.
                    if (column >= 0 && column < symbol.columns && row >= 0 && row < symbol.rows && insideBars &&
                        u >= d.quietZone && v >= d.quietZone && symbol.at(column, row))
                        ++darkSamples;
                }
            const double coverage = static_cast<double>(darkSamples) / (kSub * kSub);
            // With greys 20 and 235, 4 dark samples of 16 give 235 - 215 * 0.25 = 181.25.
            plane[static_cast<size_t>(y) * size + x] = d.light + (d.dark - d.light) * coverage;
        }
    GreyImage image = Finish(plane, size, size, d);
    // The quiet zone is left out, so the corners mark the outer edges of the modules or bars.
    const double symbolCorners[4][2] = {{double(d.quietZone), double(d.quietZone)},
                                        {planeW - d.quietZone, double(d.quietZone)},
                                        {double(d.quietZone), planeH - d.quietZone},
                                        {planeW - d.quietZone, planeH - d.quietZone}};
    for (int i = 0; i < 4; ++i)
        Apply(toImage, symbolCorners[i][0], symbolCorners[i][1], &image.corners[i][0], &image.corners[i][1]);
    return image;
}

// The corners stay zero, as there is no symbol to locate.
GreyImage BlankPage(int width, int height, const Distortion& d)
{
    std::vector<double> plane(static_cast<size_t>(width) * height, d.light);
    return Finish(plane, width, height, d);
}

const std::vector<Distortion>& StandardDistortions()
{
    // Built on the first call and shared afterwards. Each entry starts as a copy of clean, so
    // fields it does not set keep their defaults.
    static const std::vector<Distortion> set = [] {
        std::vector<Distortion> v;
        Distortion clean;
        v.push_back(clean);
        Distortion small = clean;
        small.name = "small modules";
        small.moduleSize = 2.0;
        v.push_back(small);
        Distortion rotated = clean;
        rotated.name = "rotated 17";
        rotated.rotation = 17.0;
        v.push_back(rotated);
        Distortion perspective = clean;
        perspective.name = "perspective";
        perspective.perspective = 0.25;
        perspective.rotation = 5.0;
        v.push_back(perspective);
        Distortion blur = clean;
        blur.name = "blur 1.2";
        blur.blur = 1.2;
        v.push_back(blur);
        Distortion noise = clean;
        noise.name = "noise 12";
        noise.noise = 12.0;
        v.push_back(noise);
        Distortion contrast = clean;
        contrast.name = "low contrast";
        contrast.dark = 100;
        contrast.light = 160;
        v.push_back(contrast);
        Distortion combined = clean;
        combined.name = "combined";
        combined.moduleSize = 3.0;
        combined.rotation = 8.0;
        combined.perspective = 0.1;
        combined.blur = 0.8;
        combined.noise = 6.0;
        combined.dark = 60;
        combined.light = 200;
        v.push_back(combined);
        return v;
    }();
    return set;
}

// A symbol larger than the page in either direction comes back unchanged, at its own size and
// without a page.
GreyImage OnCameraFrame(const GreyImage& symbol, unsigned seed)
{
    Distortion paper;
    paper.noise = 4;
    paper.seed = seed;
    GreyImage page = BlankPage(1920, 1080, paper);
    if (symbol.width > page.width || symbol.height > page.height)
        return symbol;
    // The + 1 admits the position flush with the far edge and keeps the divisor above zero when
    // the sizes are equal. A 197-pixel symbol with seed 1 lands at 7919 % 1724 = 1023. Unsigned
    // products wrap harmlessly for large seeds.
    const int x0 = static_cast<int>(seed * 7919u % static_cast<unsigned>(page.width - symbol.width + 1));
    const int y0 = static_cast<int>(seed * 104729u % static_cast<unsigned>(page.height - symbol.height + 1));
    // The whole rectangle, margin included, replaces the page's pixels without blending.
    for (int y = 0; y < symbol.height; ++y)
        std::copy_n(&symbol.pixels[static_cast<size_t>(y) * symbol.width], symbol.width,
                    &page.pixels[static_cast<size_t>(y0 + y) * page.width + x0]);
    for (int i = 0; i < 4; ++i) {
        page.corners[i][0] = symbol.corners[i][0] + x0;
        page.corners[i][1] = symbol.corners[i][1] + y0;
    }
    return page;
}

}  // namespace barvex_test
