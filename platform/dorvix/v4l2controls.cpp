/*
 * Translates the program's exposure, focus and picture values into a camera's own controls and
 * writes them with ioctl calls. The setters share one path: queryRange() finds out whether the
 * control exists and what it accepts, the scaling functions fit the value to that range, and
 * setControl() writes it. A refused write is not reported to the caller.
 */
#include "v4l2controls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace dorvix {

// ---- Control scaling ----
namespace {

// With minimum 1 and step 10, the value 57 is 5.6 steps up, rounds to 6 and becomes 61. Rounding
// up can pass the maximum, so the clamp comes last.
int clampToRange(long value, const ControlRange& device)
{
    const int step = std::max(1, device.step);
    // Snap onto the camera's grid, which starts at its minimum.
    long snapped = device.minimum + std::lround(double(value - device.minimum) / step) * step;
    snapped = std::clamp<long>(snapped, device.minimum, device.maximum);
    return int(snapped);
}

}  // namespace

int exposureToDevice(int log2Seconds, const ControlRange& device)
{
    // For -5 this is 10000 / 32 = 312.5, rounded to 313; for -13 it is about 1.2, so 1, which a
    // camera with a minimum of 3 raises to 3.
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
    // Contrast 80 lies at (80 - 32) / 64 = 0.75 of its span, which on a camera range of 0..255
    // gives 191.25, so 191.
    const double t = double(value - lo) / double(hi - lo);
    const long mapped = std::lround(device.minimum + t * double(device.maximum - device.minimum));
    deviceValue = clampToRange(mapped, device);
    return true;
}

// ---- Controls of an open camera ----
int xioctl(int fd, unsigned long request, void* arg)
{
    // Errors other than EINTR come back with errno intact, which lets the capture loop recognise
    // EAGAIN.
    int rc;
    do {
        rc = ::ioctl(fd, request, arg);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

namespace {

bool queryRange(int fd, uint32_t id, ControlRange& range)
{
    v4l2_queryctrl query{};
    query.id = id;
    if (xioctl(fd, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    range.minimum = query.minimum;
    range.maximum = query.maximum;
    // Keeps the step at 1 or more, as clampToRange() divides by it.
    range.step = query.step > 0 ? query.step : 1;
    return true;
}

bool menuHas(int fd, uint32_t id, int index)
{
    v4l2_querymenu menu{};
    menu.id = id;
    menu.index = uint32_t(index);
    return xioctl(fd, VIDIOC_QUERYMENU, &menu) == 0;
}

void setControl(int fd, uint32_t id, int value)
{
    v4l2_control control{};
    control.id = id;
    control.value = value;
    xioctl(fd, VIDIOC_S_CTRL, &control);
}

}  // namespace

void v4l2SetExposure(int fd, bool automatic, int log2Seconds)
{
    ControlRange range;
    if (automatic) {
        if (!queryRange(fd, V4L2_CID_EXPOSURE_AUTO, range))
            return;
        // UVC cameras mostly offer aperture priority rather than full auto.
        const int mode = menuHas(fd, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY)
                             ? V4L2_EXPOSURE_APERTURE_PRIORITY
                             : V4L2_EXPOSURE_AUTO;
        setControl(fd, V4L2_CID_EXPOSURE_AUTO, mode);
        return;
    }
    // Manual mode goes first, because cameras commonly refuse an exposure time while automatic
    // exposure is on. This query only tests that the control exists; the next one refills range
    // for the scaling.
    if (queryRange(fd, V4L2_CID_EXPOSURE_AUTO, range))
        setControl(fd, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    if (queryRange(fd, V4L2_CID_EXPOSURE_ABSOLUTE, range))
        setControl(fd, V4L2_CID_EXPOSURE_ABSOLUTE, exposureToDevice(log2Seconds, range));
}

void v4l2SetFocus(int fd, int flag)
{
    ControlRange range;
    if (queryRange(fd, V4L2_CID_AUTO_FOCUS_START, range)) {
        if (flag == 1)
            setControl(fd, V4L2_CID_AUTO_FOCUS_START, 1);
        // With a one-shot trigger, flag 0 does nothing and continuous focus is left alone.
        return;
    }
    if (queryRange(fd, V4L2_CID_FOCUS_AUTO, range))
        setControl(fd, V4L2_CID_FOCUS_AUTO, flag ? 1 : 0);
}

void v4l2SetProcAmp(int fd, int property, int value)
{
    // The leading 0 fills the unused slot so that property 1..3 indexes the table directly; the
    // check below must precede the lookup.
    static const uint32_t ids[] = {0, V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION};
    if (property < 1 || property > 3)
        return;
    ControlRange range;
    int deviceValue = 0;
    if (queryRange(fd, ids[property], range) && procAmpToDevice(property, value, range, deviceValue))
        setControl(fd, ids[property], deviceValue);
}

}  // namespace dorvix
