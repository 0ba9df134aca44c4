#include "image.h"

namespace barvex {
namespace {

ImageSampler g_sampler{};

// Bilinear value with weights in 1/256; the stride and bounds are template
// constants for the two camera sizes and the stored size otherwise.
inline int Bilinear(const uint8_t* image, int32_t stride, int32_t limitX16, int32_t limitY16, int32_t x16, int32_t y16,
                    int defaultValue)
{
    if (x16 < 0 || y16 < 0 || x16 >= limitX16 || y16 >= limitY16)
        return defaultValue;
    const int32_t fx = x16 & 15;
    const int32_t fy = y16 & 15;
    const uint8_t* p = image + static_cast<int64_t>(y16 >> 4) * stride + (x16 >> 4);
    // The four weights (16 - fx)(16 - fy) ... fx fy, factored: along x on
    // both rows, then along y; the same integer sum with fewer products.
    const int32_t top = 16 * p[0] + fx * (p[1] - p[0]);
    const int32_t bottom = 16 * p[stride] + fx * (p[stride + 1] - p[stride]);
    return (16 * top + fy * (bottom - top)) >> 8;
}

inline int Mean(const uint8_t* image, int32_t stride, int32_t limitX16, int32_t limitY16, int32_t x16, int32_t y16,
                int defaultValue)
{
    if (x16 < 0 || y16 < 0 || x16 >= limitX16 || y16 >= limitY16)
        return defaultValue;
    const uint8_t* p = image + static_cast<int64_t>(y16 >> 4) * stride + (x16 >> 4);
    return (p[0] + p[1] + p[stride] + p[stride + 1]) >> 2;
}

template <int32_t W, int32_t H>
struct FixedSize {
    static int32_t stride() { return W; }
    static int32_t limitX() { return 16 * (W - 1); }
    static int32_t limitY() { return 16 * (H - 1); }
};

struct StoredSize {
    static int32_t stride() { return g_sampler.width; }
    static int32_t limitX() { return 16 * (g_sampler.width - 1); }
    static int32_t limitY() { return 16 * (g_sampler.height - 1); }
};

template <class Size>
int PointOf(int32_t x16, int32_t y16, int defaultValue)
{
    if (g_sampler.image == nullptr)
        return defaultValue;
    return Bilinear(g_sampler.image, Size::stride(), Size::limitX(), Size::limitY(), x16, y16, defaultValue);
}

template <class Size>
void PointList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    // The sampler's fields read once: a list is thousands of points.
    const uint8_t* const image = g_sampler.image;
    if (image == nullptr) {
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<uint8_t>(defaultValue);
        return;
    }
    const int32_t stride = Size::stride(), limitX = Size::limitX(), limitY = Size::limitY();
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(Bilinear(image, stride, limitX, limitY, xs[i], ys[i], defaultValue));
}

template <class Size>
void MeanList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    for (int i = 0; i < n; ++i) {
        const int v = g_sampler.image == nullptr ? defaultValue
                                                 : Mean(g_sampler.image, Size::stride(), Size::limitX(), Size::limitY(),
                                                        xs[i], ys[i], defaultValue);
        out[i] = static_cast<uint8_t>(v);
    }
}

using Size640 = FixedSize<640, 480>;
using Size752 = FixedSize<752, 480>;

}  // namespace

void SelectImageSampler(const uint8_t* image, int width, int height)
{
    g_sampler.image = image;
    g_sampler.width = width < 0 ? 0 : width;
    g_sampler.height = height < 0 ? 0 : height;
    if (g_sampler.width == 640 && g_sampler.height == 480)
        g_sampler.variant = 1;
    else if (g_sampler.width == 752 && g_sampler.height == 480)
        g_sampler.variant = 2;
    else
        g_sampler.variant = 0;
}

const ImageSampler& CurrentSampler()
{
    return g_sampler;
}

int SamplePoint(int32_t x16, int32_t y16, int defaultValue)
{
    switch (g_sampler.variant) {
        case 1:
            return PointOf<Size640>(x16, y16, defaultValue);
        case 2:
            return PointOf<Size752>(x16, y16, defaultValue);
        default:
            return PointOf<StoredSize>(x16, y16, defaultValue);
    }
}

void SamplePointList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    switch (g_sampler.variant) {
        case 1:
            PointList<Size640>(xs, ys, n, defaultValue, out);
            break;
        case 2:
            PointList<Size752>(xs, ys, n, defaultValue, out);
            break;
        default:
            PointList<StoredSize>(xs, ys, n, defaultValue, out);
            break;
    }
}

void SampleMeanList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    switch (g_sampler.variant) {
        case 1:
            MeanList<Size640>(xs, ys, n, defaultValue, out);
            break;
        case 2:
            MeanList<Size752>(xs, ys, n, defaultValue, out);
            break;
        default:
            MeanList<StoredSize>(xs, ys, n, defaultValue, out);
            break;
    }
}

void SamplePointsToModules(const int32_t* points, int n, uint8_t* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(PointOf<StoredSize>(points[2 * i], points[2 * i + 1], 128));
}

}  // namespace barvex
