/*
 * Joins the demo and V4L2 cameras behind one listing, one naming and one opening step. The
 * environment is read at each listing, while opening follows the entry's own demo mark.
 */
#include "devicelist.h"

#include "democamera.h"
#include "v4l2camera.h"
#include "v4l2devices.h"

#include <cstdlib>
#include <cstring>

namespace dorvix {

const char* const kMakerVendorId = "e3a9";

bool demoSelected()
{
    const char* choice = std::getenv("TAVRENIX_CAMERA");
    return choice && std::strcmp(choice, "demo") == 0;
}

std::vector<DeviceInfo> listCameras()
{
    return demoSelected() ? demoDevices() : listV4l2Devices();
}

std::vector<DeviceInfo> makersCameras(const std::vector<DeviceInfo>& cameras)
{
    std::vector<DeviceInfo> makers;
    for (const DeviceInfo& info : cameras) {
        // An exact text match, which works because vendor ids are held in lower-case hex; cameras
        // without USB ids drop out here.
        if (info.vendor == kMakerVendorId)
            makers.push_back(info);
    }
    return makers;
}

std::string deviceName(const DeviceInfo& info)
{
    if (info.vendor.empty())
        return "platform:" + info.node;
    return "usb-" + info.vendor + "-" + info.product + ":" + info.node;
}

std::unique_ptr<CameraDevice> openCameraDevice(const DeviceInfo& info)
{
    if (info.demo)
        return std::make_unique<DemoCamera>();
    return V4l2Camera::open(info.node);
}

}  // namespace dorvix
