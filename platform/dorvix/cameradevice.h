// What the layer knows about one camera, and what an open camera can do.
// The C interface (dorvix.cpp) drives one CameraDevice at a time; the V4L2
// camera and the demo camera implement it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dorvix {

// One capture mode. fourcc says which pixel format the camera sends it in
// (the demo camera draws its frames and leaves it 0).
struct Mode {
    int width = 0;
    int height = 0;
    uint32_t fourcc = 0;
    bool operator==(const Mode& o) const { return width == o.width && height == o.height && fourcc == o.fourcc; }
};

// A camera the system lists. node is the device file ("/dev/video2"), or the
// demo camera's made-up one.
struct DeviceInfo {
    std::string node;
    std::string vendor;   // USB vendor id, lower-case hex, empty when not USB
    std::string product;  // USB product id, lower-case hex
    bool demo = false;
};

// Bottom-up BGR rows of exactly width * 3 bytes, valid during the call. A
// stream that ends by itself, not by stopStream, calls it once with null and
// zero sizes.
using FrameSink = std::function<void(unsigned char* bgr, int width, int height)>;

class CameraDevice {
public:
    virtual ~CameraDevice() = default;

    virtual const std::vector<Mode>& modes() const = 0;
    // Starts the capture thread at modes()[modeIndex] (already clamped).
    virtual bool startStream(int modeIndex, FrameSink sink) = 0;
    // Stops and joins the capture thread; safe when none runs.
    virtual void stopStream() = 0;

    virtual void setExposure(bool automatic, int log2Seconds) = 0;
    // flag 0 then flag 1 focuses once.
    virtual void setFocus(int value, int flag) = 0;
    // property 1 brightness, 2 contrast, 3 saturation, in the program's scale.
    virtual void setProcAmp(int property, int value) = 0;
};

}  // namespace dorvix
