// The newer command family: a fixed 24-byte little-endian header opening with
// the magic 0x9999. The same header frames the video keep-alives.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

constexpr uint16_t kBinaryMagic = 0x9999;
constexpr int kBinaryHeaderBytes = 24;

namespace binary {
constexpr uint16_t kGetVersion = 0x1002;
constexpr uint16_t kSetAccessPoint = 0x1010;
constexpr uint16_t kClearAccessPoint = 0x1011;
constexpr uint16_t kSetEthernet = 0x1012;
constexpr uint16_t kSetChannel = 0x1014;
constexpr uint16_t kGetBattery = 0x1017;
constexpr uint16_t kGetDeviceType = 0x1020;
constexpr uint16_t kSetDeviceType = 0x1021;
constexpr uint16_t kSetAutoFocus = 0x24;
constexpr uint16_t kSetAutoExposure = 0x27;
constexpr uint16_t kGetCameraValue = 0x2d;
constexpr uint16_t kSetCameraValue = 0x2e;
constexpr uint16_t kQueryCameraValue = 0x2f;
constexpr uint16_t kUpdateFirmware = 0x1051;
constexpr uint16_t kGetImuData = 0x1065;
constexpr uint16_t kSwitch = 0x1066;
}  // namespace binary

struct BinaryHeader {
    uint16_t magic = kBinaryMagic;
    uint16_t command = 0;
    uint32_t sequence = 0;
    int32_t value = 0;  // first argument; the returned value in replies
    uint32_t payloadLength = 0;
    int32_t second = 0;  // second argument / second returned value
};

void encodeBinaryHeader(const BinaryHeader& header, uint8_t* out);
// False when fewer than 24 bytes arrived.
bool decodeBinaryHeader(const uint8_t* datagram, int length, BinaryHeader* header);

// A request: the header (payload length set from the payload) and payload.
std::vector<uint8_t> buildBinaryRequest(BinaryHeader header, const std::vector<uint8_t>& payload = {});

constexpr int kApTextField = 32;
// Access-point payload: mode byte, SSID and password (and the static address
// when given), each zero-padded to 32 bytes. False when a text does not fit.
bool buildAccessPointPayload(int mode, const std::string& ssid, const std::string& password,
                             const std::string* staticIp, std::vector<uint8_t>* payload);

constexpr int kUpdateUrlField = 128;
// Update-trigger payload: server address (network order as given), port and
// "url://<server>/<path>". False when the URL does not fit its field.
bool buildUpdatePayload(uint32_t serverIpNetworkOrder, uint16_t port, const std::string& path,
                        std::vector<uint8_t>* payload, std::string* url);

}  // namespace kestrom
