// The simulated device's own writing of its video formats: TCP frames between
// "BoundaryS" and "BoundaryE", and UDP fragments in the marked and wrapped
// formats. Written apart from the library's readers; only the byte-scrambling
// rule is shared (it is a stand-in both ends must agree on).
#pragma once

#include <cstdint>
#include <vector>

#include "device_protocol.h"

namespace sim {

// A small stand-in JPEG: FF D8, the sequence number (little-endian), filler
// derived from it, FF D9. Its size is exact (at least 8).
Bytes fakeJpeg(size_t size, uint32_t sequence);
// The sequence number written by fakeJpeg.
uint32_t jpegSequence(const uint8_t* data);

struct TcpFrameSpec {
    int kind = 0;   // 0 video, 1 other
    int codec = 0;  // 4 gives frame type 4
    uint32_t imu = 0;
    int width = 1920, height = 1080;
    bool scramble = true;      // video frames have one byte inverted, as the device does
    int64_t lengthField = -1;  // the header's payload length; -1: the true length
};
// "BoundaryS", media header, payload, "BoundaryE".
Bytes tcpFrame(const Bytes& payload, const TcpFrameSpec& spec = {});

struct FragmentSpec {
    uint32_t id = 0;
    int type = 1;
    int fragmentBytes = 1390;
    int width = 1920, height = 1080;
    uint32_t imu = 0;
    int32_t stamp = 0;
    int restoreSwitch = 0;  // wrapped: 0 means the frame is scrambled and must be restored
};
std::vector<Bytes> markedFragments(const Bytes& frame, const FragmentSpec& spec);
std::vector<Bytes> wrappedFragments(const Bytes& frame, const FragmentSpec& spec);

// Field offsets inside fragments, for tests that corrupt one field.
namespace marked {
constexpr size_t kTotal = 4, kIndex = 12, kLength = 14;
}
namespace wrapped {
constexpr size_t kCommand = 2, kTotal = 29, kIndex = 33, kCount = 35, kLength = 37;
}

void putLe16(Bytes& bytes, size_t at, uint16_t v);
void putLe32(Bytes& bytes, size_t at, uint32_t v);

}  // namespace sim
