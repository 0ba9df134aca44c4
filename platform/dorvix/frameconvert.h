// Camera frames decoded into what the frame callback receives: BGR, 3 bytes
// a pixel, rows of exactly width * 3 bytes, the bottom row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvix {

// One decoded frame in the callback's layout.
struct BgrFrame {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// MJPEG through libturbojpeg. One per capture thread (the handle is not
// shared between threads).
class MjpegDecoder {
public:
    MjpegDecoder();
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    // Decodes one JPEG picture into frame (its size is the picture's own);
    // false for a broken or truncated picture, leaving frame unusable.
    bool decode(const uint8_t* data, size_t size, BgrFrame& frame);

private:
    void* handle_ = nullptr;
};

// YUYV (4:2:2, Y0 U Y1 V) of width x height with rows of stride bytes;
// false when the buffer is shorter than the picture or the width is odd.
bool decodeYuyv(const uint8_t* data, size_t size, int width, int height, int stride, BgrFrame& frame);

// An upright BGR picture with rows of stride bytes, turned bottom-up into
// frame.
void uprightToBottomUp(const unsigned char* bgr, int width, int height, size_t stride, BgrFrame& frame);

}  // namespace dorvix
