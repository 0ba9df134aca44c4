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

// TCP stream: the position depends on the payload length alone. length > 0.
uint32_t tcpScrambledBytePosition(uint32_t payloadLength);

// UDP wrapped frames: a mix of the time-stamp word and the frame length,
// reduced modulo the length. length > 0.
uint32_t fixupBytePosition(int32_t stampWord, uint32_t frameLength);

// Inverts the byte at position (the same call scrambles and restores).
inline void invertByteAt(uint8_t* data, uint32_t position)
{
    data[position] = static_cast<uint8_t>(~data[position]);
}

}  // namespace kestrom
