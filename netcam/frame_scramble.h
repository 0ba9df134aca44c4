// The device inverts every bit of one byte of each video frame it sends; the
// receivers invert it back. Where that byte lies is fixed by the device
// firmware and is not known to this library. The two position rules below
// are a documented stand-in, shared by the library and the simulated camera
// so that both ends agree; replace them with the firmware's rules when those
// are known. Each depends only on its arguments and always lies inside the
// frame.
#pragma once

#include <cstdint>

namespace kestrom {

namespace detail {

// A multiplicative hash spreads neighbouring inputs over the whole frame.
inline uint32_t mix(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

}  // namespace detail

// TCP stream: the position depends on the payload length alone. length > 0.
inline uint32_t tcpScrambledBytePosition(uint32_t payloadLength)
{
    return payloadLength == 0 ? 0 : detail::mix(payloadLength) % payloadLength;
}

// UDP wrapped frames: a mix of the time-stamp word and the frame length,
// reduced modulo the length. length > 0.
inline uint32_t fixupBytePosition(int32_t stampWord, uint32_t frameLength)
{
    if (frameLength == 0)
        return 0;
    return detail::mix(static_cast<uint32_t>(stampWord) ^ detail::mix(frameLength)) % frameLength;
}

// Inverts the byte at position (the same call scrambles and restores).
inline void invertByteAt(uint8_t* data, uint32_t position)
{
    data[position] = static_cast<uint8_t>(~data[position]);
}

}  // namespace kestrom
