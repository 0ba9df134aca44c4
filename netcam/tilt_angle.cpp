/*
 * Turns an inertial word into an angle in radians, either scaled straight from a measured value or
 * worked out from folded axes and steadied through the caller's TiltState.
 */
#include "tilt_angle.h"

#include <cmath>

namespace kestrom {

namespace {

constexpr float kPi = 3.1415926f;
constexpr float kTwoPi = 6.2831852f;

// Axes are 10-bit two's complement readings: fold them to magnitudes.
int fold(int v)
{
    // For example 1023, which stands for -1, folds to 1.
    return v >= 512 ? 1024 - v : v;
}

}  // namespace

float updateTiltAngle(TiltState& state, int x, int y, int z)
{
    const int fx = fold(x), fy = fold(y), fz = fold(z);
    // Float division lets a zero fz give pi/2; 0/0 gives NaN, which fails the threshold comparison
    // below and so leaves lastAngle as it was.
    float a = std::atan(static_cast<float>(fy) / static_cast<float>(fz));
    if (z > 512)
        a = kPi - a;
    if (y > 512)
        a = kTwoPi - a;
    const float threshold = fx < 28 ? 0.04f : 0.009f;
    if (std::fabs(a - state.lastAngle) > threshold)
        state.lastAngle = a;
    state.outputAngle = state.lastAngle;
    if (fz < 64 && fy < 64)
        state.outputAngle = 0.0f;
    return state.outputAngle;
}

float tiltFromInertialWord(uint32_t word, TiltState& state)
{
    if (word == 0 || word == 0x10001)
        return -1.0f;
    if (word & 0x80000000U) {
        const float thousandths = static_cast<float>(word & 0x3fffffffU);
        return thousandths / 1000.0f / 180.0f * kPi;
    }
    return updateTiltAngle(state, static_cast<int>(word >> 20), static_cast<int>((word >> 10) & 0x3ff),
                           static_cast<int>(word & 0x3ff));
}

}  // namespace kestrom
