/*
 * Turns the program's exposure and picture settings into values a camera control accepts. Both
 * conversions end in one helper that rounds to the control's step and then bounds the result by
 * its range.
 */
#include "controlscale.h"

#include <algorithm>
#include <cmath>

namespace dorvix {

namespace {

int clampToRange(long value, const ControlRange& device)
{
    // A step of 0 or less counts as 1, which avoids a division by zero.
    const int step = std::max(1, device.step);
    // Snap onto the camera's grid, which starts at its minimum.
    long snapped = device.minimum + std::lround(double(value - device.minimum) / step) * step;
    snapped = std::clamp<long>(snapped, device.minimum, device.maximum);
    return int(snapped);
}

}  // namespace

int exposureToDevice(int log2Seconds, const ControlRange& device)
{
    // 10000 units make a second, so -3 gives 10000 / 8 = 1250.
    const long units = std::lround(std::ldexp(10000.0, log2Seconds));
    return clampToRange(units, device);
}

bool procAmpToDevice(int property, int value, const ControlRange& device, int& deviceValue)
{
    int lo = 0;
    int hi = 0;
    switch (property) {
        case 1:
            lo = -64;
            hi = 64;
            break;  // brightness
        case 2:
            lo = 32;
            hi = 96;
            break;  // contrast
        case 3:
            lo = 64;
            hi = 192;
            break;  // saturation
        default:
            return false;
    }
    value = std::clamp(value, lo, hi);
    // Brightness 0 lies halfway, (0 + 64) / 128 = 0.5, and maps to 128 on a device range of 0 to
    // 255.
    const double t = double(value - lo) / double(hi - lo);
    const long mapped = std::lround(device.minimum + t * double(device.maximum - device.minimum));
    deviceValue = clampToRange(mapped, device);
    return true;
}

}  // namespace dorvix
