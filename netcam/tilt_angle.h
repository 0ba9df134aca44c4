// The device's tilt, from the inertial word that travels with its video:
// either an angle the device measured itself or three raw accelerometer axes.
#pragma once

#include <cstdint>

namespace kestrom {

// Smoothing state kept between frames (used by the fetching thread only).
struct TiltState {
    float lastAngle = 0.0f;
    float outputAngle = 0.0f;
};

// Radians for one inertial word: -1 when the word says nothing (0 or
// 0x10001); for a word with bit 31 set, its low 30 bits in thousandths of a
// degree; otherwise the accelerometer axes x (bits 20 up), y (bits 10-19)
// and z (bits 0-9) through updateTiltAngle.
float tiltFromInertialWord(uint32_t word, TiltState& state);

// The angle of the y-z axes in the full circle, with a small dead band that
// hides sensor noise (wider when the device lies nearly flat on x), and 0
// when both axes are too weak to tell.
float updateTiltAngle(TiltState& state, int x, int y, int z);

}  // namespace kestrom
