// V4L2 capture devices found through sysfs, with the USB vendor and product
// ids of the device they belong to.
#pragma once

#include "cameradevice.h"

#include <functional>
#include <string>
#include <vector>

namespace dorvix {

// Lists sysfsClass/videoN entries in the order of N, as devRoot/videoN
// nodes, keeping those isCapture accepts. The ids come from the nearest
// folder above the entry's "device" link that holds idVendor and idProduct.
std::vector<DeviceInfo> listSysfsDevices(const std::string& sysfsClass, const std::string& devRoot,
                                         const std::function<bool(const std::string&)>& isCapture);

// Whether the node is a video capture device that can stream; a UVC camera's
// second node carries only metadata and is left out.
bool isCaptureNode(const std::string& node);

// The system's capture devices.
std::vector<DeviceInfo> listV4l2Devices();

}  // namespace dorvix
