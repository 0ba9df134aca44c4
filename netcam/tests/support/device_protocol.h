// The simulated device's own reading and writing of the two command formats,
// written apart from the library's code so tests compare two independent views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

struct TaggedRequest {
    uint32_t sequence = 0;
    uint16_t command = 0;
    uint16_t length = 0;
    Bytes payload;  // everything after the 14-byte header
};

struct BinaryRequest {
    uint16_t magic = 0;
    uint16_t command = 0;
    uint32_t sequence = 0;
    int32_t first = 0;
    uint32_t length = 0;
    int32_t second = 0;
    Bytes payload;  // everything after the 24-byte header
};

bool readTagged(const Bytes& datagram, TaggedRequest* out);
bool readBinary(const Bytes& datagram, BinaryRequest* out);

Bytes taggedReply(uint16_t command, const Bytes& payload = {});
// A reply whose length field claims more than it carries (or less).
Bytes taggedReplyWithLength(uint16_t command, uint16_t lengthField, const Bytes& payload);
Bytes binaryReply(uint16_t command, int32_t value = 0, int32_t second = 0, const Bytes& payload = {},
                  uint16_t magic = 0x9999);

void appendLe16(Bytes& out, uint16_t v);
void appendLe32(Bytes& out, uint32_t v);
int32_t readLe32(const uint8_t* at);
uint16_t readLe16(const uint8_t* at);

// Text of a fixed zero-padded field.
std::string fieldText(const uint8_t* at, size_t size);

}  // namespace sim
