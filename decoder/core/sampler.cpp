#include <cstring>

#include "image.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

#ifdef __SSE2__
// True when all four points lie inside (the test Bilinear makes of each).
inline bool FourInside(const int32_t* xs, const int32_t* ys, int32_t limitX16, int32_t limitY16)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys));
    const __m128i insideX = _mm_andnot_si128(_mm_cmplt_epi32(x, zero), _mm_cmplt_epi32(x, _mm_set1_epi32(limitX16)));
    const __m128i insideY = _mm_andnot_si128(_mm_cmplt_epi32(y, zero), _mm_cmplt_epi32(y, _mm_set1_epi32(limitY16)));
    return _mm_movemask_epi8(_mm_and_si128(insideX, insideY)) == 0xFFFF;
}

// Bilinear of four inside points at once: the same integer sum, as the four
// weights (16 - fx)(16 - fy), fx (16 - fy), (16 - fx) fy, fx fy times the
// four pixels, two of them per multiply-add.
inline void BilinearFour(const uint8_t* image, int32_t stride, const int32_t* xs, const int32_t* ys, uint8_t* out)
{
    // Per point its four pixels as bytes: the upper pair, then the lower.
    uint32_t quads[4];
    for (int k = 0; k < 4; ++k) {
        const uint8_t* p = image + static_cast<int64_t>(ys[k] >> 4) * stride + (xs[k] >> 4);
        uint16_t upper, lower;
        std::memcpy(&upper, p, 2);
        std::memcpy(&lower, p + stride, 2);
        quads[k] = upper | (uint32_t{lower} << 16);
    }
    const __m128i zero = _mm_setzero_si128(), fifteen = _mm_set1_epi32(15), sixteen = _mm_set1_epi32(16);
    const __m128i fx = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xs)), fifteen);
    const __m128i fy = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys)), fifteen);
    const __m128i gx = _mm_sub_epi32(sixteen, fx), gy = _mm_sub_epi32(sixteen, fy);
    // Every weight is at most 256: the 16-bit products are whole.
    const __m128i upperWeights = _mm_or_si128(_mm_mullo_epi16(gx, gy), _mm_slli_epi32(_mm_mullo_epi16(fx, gy), 16));
    const __m128i lowerWeights = _mm_or_si128(_mm_mullo_epi16(gx, fy), _mm_slli_epi32(_mm_mullo_epi16(fx, fy), 16));
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads));
    // Sums of the upper and the lower pair, points 0 and 1, then 2 and 3.
    const __m128 first = _mm_castsi128_ps(
        _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(upperWeights, lowerWeights)));
    const __m128 second = _mm_castsi128_ps(
        _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(upperWeights, lowerWeights)));
    const __m128i upper = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i lower = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i values = _mm_srli_epi32(_mm_add_epi32(upper, lower), 8);
    const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(values, zero), zero));
    std::memcpy(out, &bytes, 4);
}
#endif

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
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= n; i += 4) {
        if (FourInside(xs + i, ys + i, limitX, limitY)) {
            BilinearFour(image, stride, xs + i, ys + i, out + i);
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            out[k] = static_cast<uint8_t>(Bilinear(image, stride, limitX, limitY, xs[k], ys[k], defaultValue));
    }
#endif
    for (; i < n; ++i)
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
