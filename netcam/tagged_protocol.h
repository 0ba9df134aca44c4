// The older command family: requests open with "SETCMD", replies with
// "RETCMD". Pure functions over bytes, so they are tested without a socket.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrom.h"

namespace kestrom {

constexpr int kTaggedRequestHeader = 14;
constexpr int kTaggedReplyHeader = 15;

namespace tagged {
constexpr uint16_t kSetSsid = 1;
constexpr uint16_t kSetPassword = 2;
constexpr uint16_t kClearPassword = 3;
constexpr uint16_t kReboot = 4;
constexpr uint16_t kSetResolution = 8;
constexpr uint16_t kGetResolution = 9;
constexpr uint16_t kKeyStatus = 0x90;
constexpr uint16_t kGetCameraParams = 0x2a;
constexpr uint16_t kSetCameraParams = 0x2b;
constexpr uint16_t kResetCameraParams = 0x2c;
}  // namespace tagged

std::vector<uint8_t> buildTaggedRequest(uint32_t sequence, uint16_t command, const uint8_t* payload,
                                        uint16_t payloadLength);

// A reply seen through its header; payload points into the datagram and
// available counts the payload bytes actually received.
struct TaggedReply {
    uint16_t command = 0;
    uint16_t payloadLength = 0;
    const uint8_t* payload = nullptr;
    int available = 0;
};

// False unless the datagram holds a whole "RETCMD" header.
bool parseTaggedReply(const uint8_t* datagram, int length, TaggedReply* reply);

// Fills the table from a resolution list (count byte, then 5-byte entries),
// reading no entry past the received bytes and none beyond the table's slots.
// Returns the number of used slots; 0 when the list holds none.
int parseResolutionList(const TaggedReply& reply, ResolutionTable* table);

constexpr int kCameraParamRecords = 6;
constexpr int kCameraParamPayload = kCameraParamRecords * 5 * 4;

// Maps the device's six records into the caller's block; false when the
// reply does not carry all of them.
bool parseCameraParams(const TaggedReply& reply, int* block);

}  // namespace kestrom
