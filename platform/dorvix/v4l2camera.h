// A V4L2 camera: its modes, its capture thread and its controls. The capture
// thread decodes MJPEG or YUYV itself and always hands on the newest frame.
#pragma once

#include "cameradevice.h"
#include "streamthread.h"
#include "v4l2modes.h"

#include <memory>
#include <string>
#include <vector>

namespace dorvix {

class V4l2Camera : public CameraDevice {
public:
    // nullptr when the node cannot be opened or offers no usable mode.
    static std::unique_ptr<V4l2Camera> open(const std::string& node);
    ~V4l2Camera() override;

    const std::vector<Mode>& modes() const override { return modes_; }
    bool startStream(int modeIndex, FrameSink sink) override;
    void stopStream() override;

    void setExposure(bool automatic, int log2Seconds) override;
    void setFocus(int value, int flag) override;
    void setProcAmp(int property, int value) override;

private:
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };
    // What the camera agreed to send.
    struct Format {
        uint32_t fourcc = 0;
        int width = 0;
        int height = 0;
        int stride = 0;
    };

    V4l2Camera(int fd, std::vector<Mode> modes);
    bool setFormat(const Mode& mode, Format& format);
    bool mapBuffers();
    void releaseBuffers();
    void captureLoop(StreamThread& thread, const FrameSink& sink, const Format& format);

    int fd_ = -1;
    std::vector<Mode> modes_;
    std::vector<Buffer> buffers_;
    bool streaming_ = false;
    StreamThread thread_;
};

// The pixel formats and frame sizes the open camera reports.
std::vector<FormatSizes> queryFormatSizes(int fd);

}  // namespace dorvix
