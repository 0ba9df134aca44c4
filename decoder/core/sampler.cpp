// The working image every reader looks at and the sub-pixel sampler over it.
#include <cstring>

#include "image.h"
#include "session.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace barvex {

// ---- The working image and the caller's pixels ----

WorkingImage& CurrentImage()
{
    return Session().image;
}

const uint8_t* CallerPixels()
{
    return Session().callerPixels;
}

void SetCallerPixels(const uint8_t* pixels)
{
    Session().callerPixels = pixels;
}

// ---- The sampler ----
namespace {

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

// Pixel pair k of four (the bytes at p and p + 1) into 16-bit lane k.
template <int K>
__m128i InsertPair(__m128i v, const uint8_t* p)
{
    uint16_t pair;
    std::memcpy(&pair, p, 2);
    return _mm_insert_epi16(v, pair, K);
}

// Pairs of 16-bit lanes (low, high) in each 32-bit lane.
__m128i Pairs(__m128i low, __m128i high)
{
    return _mm_or_si128(low, _mm_slli_epi32(high, 16));
}

// Bilinear of four inside points at once, the same integer sum as each
// point's own: along x on both rows (16 - fx, fx), then along y (16 - fy,
// fy), each step one multiply-add of 16-bit pairs.
inline void BilinearFour(const uint8_t* image, int32_t stride, const int32_t* xs, const int32_t* ys, uint8_t* out)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys));
    // Row starts: the 32 x 32-bit products of lanes 0, 2 and of lanes 1, 3.
    const __m128i rows = _mm_srai_epi32(y, 4), strides = _mm_set1_epi32(stride);
    const __m128i even = _mm_mul_epu32(rows, strides), odd = _mm_mul_epu32(_mm_srli_epi64(rows, 32), strides);
    const __m128i starts = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(starts, _mm_srai_epi32(x, 4)));
    const __m128i zero = _mm_setzero_si128();
    __m128i upper = zero, lower = zero;
    upper = InsertPair<0>(upper, image + at[0]);
    upper = InsertPair<1>(upper, image + at[1]);
    upper = InsertPair<2>(upper, image + at[2]);
    upper = InsertPair<3>(upper, image + at[3]);
    lower = InsertPair<0>(lower, image + at[0] + stride);
    lower = InsertPair<1>(lower, image + at[1] + stride);
    lower = InsertPair<2>(lower, image + at[2] + stride);
    lower = InsertPair<3>(lower, image + at[3] + stride);
    const __m128i fifteen = _mm_set1_epi32(15), sixteen = _mm_set1_epi32(16);
    const __m128i fx = _mm_and_si128(x, fifteen), fy = _mm_and_si128(y, fifteen);
    const __m128i acrossWeights = Pairs(_mm_sub_epi32(sixteen, fx), fx);
    const __m128i downWeights = Pairs(_mm_sub_epi32(sixteen, fy), fy);
    // Each row's sum is at most 16 * 255: it fits a 16-bit lane for the second step.
    const __m128i top = _mm_madd_epi16(_mm_unpacklo_epi8(upper, zero), acrossWeights);
    const __m128i bottom = _mm_madd_epi16(_mm_unpacklo_epi8(lower, zero), acrossWeights);
    const __m128i values = _mm_srli_epi32(_mm_madd_epi16(Pairs(top, bottom), downWeights), 8);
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
    static int32_t stride() { return Session().sampler.width; }
    static int32_t limitX() { return 16 * (Session().sampler.width - 1); }
    static int32_t limitY() { return 16 * (Session().sampler.height - 1); }
};

template <class Size>
int PointOf(int32_t x16, int32_t y16, int defaultValue)
{
    if (Session().sampler.image == nullptr)
        return defaultValue;
    return Bilinear(Session().sampler.image, Size::stride(), Size::limitX(), Size::limitY(), x16, y16, defaultValue);
}

template <class Size>
void PointValues(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    // The sampler's fields read once: a list is thousands of points.
    const uint8_t* const image = Session().sampler.image;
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
        const int v = Session().sampler.image == nullptr ? defaultValue
                                                         : Mean(Session().sampler.image, Size::stride(), Size::limitX(),
                                                                Size::limitY(), xs[i], ys[i], defaultValue);
        out[i] = static_cast<uint8_t>(v);
    }
}

using Size640 = FixedSize<640, 480>;
using Size752 = FixedSize<752, 480>;

}  // namespace

void SelectImageSampler(const uint8_t* image, int width, int height)
{
    Session().sampler.image = image;
    Session().sampler.width = width < 0 ? 0 : width;
    Session().sampler.height = height < 0 ? 0 : height;
    if (Session().sampler.width == 640 && Session().sampler.height == 480)
        Session().sampler.variant = 1;
    else if (Session().sampler.width == 752 && Session().sampler.height == 480)
        Session().sampler.variant = 2;
    else
        Session().sampler.variant = 0;
}

const ImageSampler& CurrentSampler()
{
    return Session().sampler;
}

int SamplePoint(int32_t x16, int32_t y16, int defaultValue)
{
    switch (Session().sampler.variant) {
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
    switch (Session().sampler.variant) {
        case 1:
            PointValues<Size640>(xs, ys, n, defaultValue, out);
            break;
        case 2:
            PointValues<Size752>(xs, ys, n, defaultValue, out);
            break;
        default:
            PointValues<StoredSize>(xs, ys, n, defaultValue, out);
            break;
    }
}

void SampleMeanList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out)
{
    switch (Session().sampler.variant) {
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
