// Little-endian field access for the device's packet formats.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrom::wire {

// The caller provides two writable bytes; the low byte goes first whatever the host's byte order.
inline void putU16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

inline void putU32(uint8_t* at, uint32_t v)
{
    // Shifts of 0, 8, 16 and 24 give 0x12345678 as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint16_t getU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t getU32(const uint8_t* at)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would shift into the sign bit.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

inline int32_t getI32(const uint8_t* at)
{
    // The bits are kept, so FF FF FF FF reads as -1.
    return static_cast<int32_t>(getU32(at));
}

inline void appendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void appendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace kestrom::wire
