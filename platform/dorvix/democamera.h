// The built-in demo camera, chosen with TAVRENIX_CAMERA=demo. It reports the
// maker's vendor id and about 25 frames a second of the demo scene (or of the
// PNG or JPEG picture TAVRENIX_CAMERA_IMAGE names). TAVRENIX_CAMERA_PRESENCE
// names a file holding how many cameras are plugged in (0, 1 or 2), read
// afresh at every count, so tests can unplug and plug.
// TAVRENIX_CAMERA_PRODUCT sets the product id (four hex digits).
#pragma once

#include "cameradevice.h"
#include "streamthread.h"

#include <memory>
#include <string>
#include <vector>

namespace dorvix {

// The product id the demo camera reports unless told otherwise.
extern const char* const kDemoDefaultProduct;

// How many demo cameras are plugged in now: 1 without a presence file, the
// file's number (bounded to 0..2) with one, 0 when it is missing or unreadable.
int demoPresence();

// The plugged-in demo cameras.
std::vector<DeviceInfo> demoDevices();

// Largest first; index 1 is 4:3 and index 5 is 1280 x 720.
const std::vector<Mode>& demoModes();

class DemoCamera : public CameraDevice {
public:
    DemoCamera();
    ~DemoCamera() override;

    const std::vector<Mode>& modes() const override { return demoModes(); }
    bool startStream(int modeIndex, FrameSink sink) override;
    void stopStream() override;

    // The demo camera has no optics; the settings are accepted and dropped.
    void setExposure(bool, int) override {}
    void setFocus(int, int) override {}
    void setProcAmp(int, int) override {}

private:
    StreamThread thread_;
};

}  // namespace dorvix
