/*
 * Builds and takes apart datagrams for the simulated device, byte by byte in little-endian order,
 * so the result does not depend on the host's byte order. Requests are checked for size and marker
 * and split into header fields and payload; replies are appended field by field to a byte vector.
 * Both formats share the same small integer helpers, so a change there affects both.
 */
#include "device_protocol.h"

#include <cstring>

namespace sim {

void appendLe16(Bytes& out, uint16_t v)
{
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

void appendLe32(Bytes& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back((v >> shift) & 0xff);
}

uint16_t readLe16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

int32_t readLe32(const uint8_t* at)
{
    // The top byte is widened before its shift because a value of 0x80 or more would otherwise
    // move into the sign bit of an int. FF FF FF FF comes out as -1.
    uint32_t v = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
    return static_cast<int32_t>(v);
}

bool readTagged(const Bytes& d, TaggedRequest* out)
{
    if (d.size() < 14 || std::memcmp(d.data(), "SETCMD", 6) != 0)
        return false;
    out->sequence = static_cast<uint32_t>(readLe32(&d[6]));
    out->command = readLe16(&d[10]);
    out->length = readLe16(&d[12]);
    out->payload.assign(d.begin() + 14, d.end());
    return true;
}

bool readBinary(const Bytes& d, BinaryRequest* out)
{
    if (d.size() < 24)
        return false;
    out->magic = readLe16(&d[0]);
    out->command = readLe16(&d[2]);
    out->sequence = static_cast<uint32_t>(readLe32(&d[4]));
    out->first = readLe32(&d[8]);
    out->length = static_cast<uint32_t>(readLe32(&d[12]));
    out->second = readLe32(&d[16]);
    out->payload.assign(d.begin() + 24, d.end());
    // The fields are filled in before the magic is judged, so a long enough datagram leaves its
    // header in out even when the result is false.
    return out->magic == 0x9999;
}

Bytes taggedReplyWithLength(uint16_t command, uint16_t lengthField, const Bytes& payload)
{
    Bytes out{'R', 'E', 'T', 'C', 'M', 'D'};
    appendLe32(out, 0x1234);  // the device's own sequence; the library ignores it
    appendLe16(out, command);
    // This extra byte makes the reply header 15 bytes (6 + 4 + 2 + 1 + 2), one more than a
    // request's 14.
    out.push_back(0);
    appendLe16(out, lengthField);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes taggedReply(uint16_t command, const Bytes& payload)
{
    return taggedReplyWithLength(command, static_cast<uint16_t>(payload.size()), payload);
}

Bytes binaryReply(uint16_t command, int32_t value, int32_t second, const Bytes& payload, uint16_t magic)
{
    Bytes out;
    appendLe16(out, magic);
    appendLe16(out, command);
    appendLe32(out, 0x4321);
    appendLe32(out, static_cast<uint32_t>(value));
    appendLe32(out, static_cast<uint32_t>(payload.size()));
    appendLe32(out, static_cast<uint32_t>(second));
    appendLe32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string fieldText(const uint8_t* at, size_t size)
{
    size_t n = 0;
    // The size test goes first: a field filled to the end has no zero byte to stop at.
    while (n < size && at[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

}  // namespace sim
