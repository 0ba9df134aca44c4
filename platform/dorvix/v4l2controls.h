// Exposure, focus and picture controls of an open V4L2 camera. Each call
// asks the camera for the control's range first; a control the camera lacks
// is skipped.
#pragma once

namespace dorvix {

// ioctl, retried while a signal interrupts it.
int xioctl(int fd, unsigned long request, void* arg);

void v4l2SetExposure(int fd, bool automatic, int log2Seconds);
// flag 0 then flag 1 focuses once: a one-shot trigger where the camera has
// one, else continuous auto focus switched off and on again.
void v4l2SetFocus(int fd, int flag);
void v4l2SetProcAmp(int fd, int property, int value);

// ---- Control scaling ----
// The program's control values mapped onto a camera's own control ranges.
// Pure functions, so the mapping is testable without a camera.

// The range a camera reports for one control.
struct ControlRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
};

// Manual exposure: the program's -13..-1 is log2 of the exposure time in
// seconds (-5 is 1/32 s). V4L2 counts exposure in units of 100 us, so the
// device value is round(10000 * 2^v), clamped to the camera's range.
int exposureToDevice(int log2Seconds, const ControlRange& device);

// Picture controls: property 1 brightness (-64..64), 2 contrast (32..96),
// 3 saturation (64..192). The program's range is mapped linearly onto the
// camera's, so the middle stays the middle, and rounded to the camera's step.
// Returns false for an unknown property.
bool procAmpToDevice(int property, int value, const ControlRange& device, int& deviceValue);

}  // namespace dorvix
