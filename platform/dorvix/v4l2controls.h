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

}  // namespace dorvix
