// Cuts the device's TCP video stream into frames. Each frame travels as
// "BoundaryS", a 32-byte media header, the payload and "BoundaryE"; nothing
// else separates frames, and the markers are matched byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct PreviewSession;

namespace kestrom {

constexpr int kMediaHeaderBytes = 32;

class TcpFrameCutter {
public:
    // The assembly buffer holds one frame with its end marker.
    explicit TcpFrameCutter(PreviewSession* session, size_t assemblyCapacity);
    static constexpr size_t kInPlaceMax = 32 * 1024;
    bool ready() const { return assembly_ != nullptr && spill_ != nullptr; }

    // Runs bytes through the marker matcher; every frame that ends is handed
    // to the session.
    void feed(const uint8_t* bytes, size_t count);

    // Reading straight into the assembly saves a copy while a frame is being
    // collected: where to read up to `want` bytes next (the assembly's free
    // tail, or null when that cannot take them), then feedInPlace with the
    // count read there.
    uint8_t* inPlaceWindow(size_t want);
    void feedInPlace(size_t count);
    // A new connection: the matcher and any partial frame start afresh.
    void restart();

private:
    void step(uint8_t byte);
    void append(const uint8_t* bytes, size_t count);
    void endFrame();

    PreviewSession* session_;
    std::unique_ptr<uint8_t[]> assembly_;
    std::unique_ptr<uint8_t[]> spill_;  // bytes read in place that belong behind a frame's end
    size_t capacity_;
    size_t length_ = 0;
    int markerPosition_ = 0;  // bytes of "Boundary" matched, 0 to 8
    bool collecting_ = false;
};

// Applies one frame (media header and payload, markers removed, at the start
// of buffer) to the session: video frames are restored, trimmed and handed
// over, frames of the other stream kind are queued as they are, malformed
// ones are reported and dropped. The frame's bytes may be changed. A large
// video frame takes the buffer itself, saving a copy, and buffer receives a
// fresh one of the same capacity.
void deliverTcpFrame(PreviewSession* session, std::unique_ptr<uint8_t[]>& buffer, size_t capacity, size_t length);

// Bytes to cut behind a JPEG's end marker: the first FF D9 among the last 16
// bytes ends the picture. 0 when the payload is no JPEG or has no such pair.
size_t jpegTrailerBytes(const uint8_t* payload, size_t length);

}  // namespace kestrom
