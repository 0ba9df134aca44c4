// The working image every reader looks at, its two smoothing filters and the
// sub-pixel sampler. Sampler coordinates are sixteenths of a pixel; a point is
// inside when 0 <= x16 < 16 (width - 1) and 0 <= y16 < 16 (height - 1).
#pragma once
#include <cstdint>

namespace barvex {

struct WorkingImage {
    uint8_t* pixels;  // width x height bytes, stride = width, top row first
    int32_t width;
    int32_t height;
};

// The decode's private copy of the caller's image; pixels is null between decodes.
WorkingImage& CurrentImage();

// The caller's picture as it came in, before smoothing, for the length of
// one decode (null between decodes). Readers only read it.
const uint8_t* CallerPixels();
void SetCallerPixels(const uint8_t* pixels);

void SmoothImage3Point(uint8_t* image, int width, int height);
// SmoothImage3Point applied twice, in one pass over the image.
void SmoothImage3PointTwice(uint8_t* image, int width, int height);
// The same from source into out (width x height each), source left as it is;
// the two may be one image.
void SmoothImage3PointTwiceInto(const uint8_t* source, uint8_t* out, int width, int height);
// The truncated mean of the 5x5 window round each pixel, from source into
// out (width x height each, apart); black where the window does not fit.
void SmoothImage5x5Into(const uint8_t* source, uint8_t* out, int width, int height);

// ---- Smoothing sweeps (smoothing.cpp, smoothing_avx2.cpp) ----
// The fused two-pass 3-point sweep behind SmoothImage3PointTwiceInto, once
// for every instruction set it is built for; the front end takes the widest
// the processor has. Each writes rows 0 .. height - 2 of out from source
// (at least 2 x 2 pixels) and uses `rows` (2 * width values) as its scratch.

// SSE2 where the compiler targets it, plain code elsewhere.
void SmoothTwiceRowsBaseline(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows);
// Whether the processor (and its system) runs AVX2 code.
bool CpuHasAvx2();
// AVX2, only where CpuHasAvx2(): false, with nothing written, where the build
// has no AVX2 sweep.
bool SmoothTwiceRowsAvx2(const uint8_t* source, uint8_t* out, int width, int height, uint16_t* rows);

// ---- Sampler ----
struct ImageSampler {
    const uint8_t* image;
    int32_t width;  // a negative size is stored as 0
    int32_t height;
    int32_t variant;  // 0 general, 1 fixed 640 x 480, 2 fixed 752 x 480
};

void SelectImageSampler(const uint8_t* image, int width, int height);
const ImageSampler& CurrentSampler();

int SamplePoint(int32_t x16, int32_t y16, int defaultValue);
void SamplePointList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out);
void SampleMeanList(const int32_t* xs, const int32_t* ys, int n, int defaultValue, uint8_t* out);
// Bilinear values of n (x16, y16) pairs into out, default 128, general variant only.
void SamplePointsToModules(const int32_t* points, int n, uint8_t* out);

}  // namespace barvex
