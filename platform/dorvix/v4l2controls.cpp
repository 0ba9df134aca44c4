#include "v4l2controls.h"

#include "controlscale.h"

#include <cerrno>
#include <cstdint>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace dorvix {

int xioctl(int fd, unsigned long request, void* arg)
{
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
        return;
    }
    if (queryRange(fd, V4L2_CID_FOCUS_AUTO, range))
        setControl(fd, V4L2_CID_FOCUS_AUTO, flag ? 1 : 0);
}

void v4l2SetProcAmp(int fd, int property, int value)
{
    static const uint32_t ids[] = {0, V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION};
    if (property < 1 || property > 3)
        return;
    ControlRange range;
    int deviceValue = 0;
    if (queryRange(fd, ids[property], range) && procAmpToDevice(property, value, range, deviceValue))
        setControl(fd, ids[property], deviceValue);
}

}  // namespace dorvix
