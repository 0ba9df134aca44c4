// The one list of cameras behind eGetCameraCount, eOpenCamera and the
// hot-plug names: the demo cameras when TAVRENIX_CAMERA=demo, else the
// system's V4L2 capture devices.
#pragma once

#include "cameradevice.h"

#include <memory>
#include <string>
#include <vector>

namespace dorvix {

// The maker's USB vendor id; only its cameras are counted and opened.
extern const char* const kMakerVendorId;

bool demoSelected();

// Every camera listed now.
std::vector<DeviceInfo> listCameras();

// The maker's cameras among them, in list order.
std::vector<DeviceInfo> makersCameras(const std::vector<DeviceInfo>& cameras);

// "usb-<vendor>-<product>:<node>", or "platform:<node>" without USB ids.
std::string deviceName(const DeviceInfo& info);

// nullptr when the camera cannot be opened.
std::unique_ptr<CameraDevice> openCameraDevice(const DeviceInfo& info);

}  // namespace dorvix
