#include "frame_scramble.h"

namespace kestrom {

namespace {

// A multiplicative hash spreads neighbouring inputs over the whole frame.
uint32_t mix(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

}  // namespace

uint32_t tcpScrambledBytePosition(uint32_t payloadLength)
{
    return payloadLength == 0 ? 0 : mix(payloadLength) % payloadLength;
}

uint32_t fixupBytePosition(int32_t stampWord, uint32_t frameLength)
{
    if (frameLength == 0)
        return 0;
    return mix(static_cast<uint32_t>(stampWord) ^ mix(frameLength)) % frameLength;
}

}  // namespace kestrom
