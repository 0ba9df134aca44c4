/*
 * Builds the byte layouts the simulated camera sends: filler images that carry a sequence number,
 * the TCP framing, and two ways of cutting a frame into UDP datagrams. The functions keep no
 * state, so the same input gives the same bytes. Headers start as zeros and are filled in at fixed
 * offsets with the little-endian writers, leaving unset fields at 0.
 */
#include "sim_video_format.h"

#include <algorithm>

#include "frame_scramble.h"

namespace sim {

Bytes fakeJpeg(size_t size, uint32_t sequence)
{
    // Eight bytes is the least that holds the start marker, the four sequence bytes and the end
    // marker.
    size = std::max<size_t>(size, 8);
    Bytes jpeg(size);
    jpeg[0] = 0xFF;
    jpeg[1] = 0xD8;
    putLe32(jpeg, 2, sequence);
    uint32_t state = sequence * 2654435761U + 1;
    for (size_t i = 6; i + 2 < size; ++i) {
        state = state * 1103515245U + 12345U;
        // The top byte is used because the low bits of such a generator repeat quickly. For
        // sequence 0 the state goes from 1 to 1103527590, so the first filler byte is 0x41.
        jpeg[i] = static_cast<uint8_t>(state >> 24);
        if (jpeg[i] == 0xFF)
            jpeg[i] = 0xFE;  // no stray markers in the filler
    }
    jpeg[size - 2] = 0xFF;
    jpeg[size - 1] = 0xD9;
    return jpeg;
}

// Reads bytes 2 to 5, so the data must be at least six bytes long.
uint32_t jpegSequence(const uint8_t* data)
{
    return static_cast<uint32_t>(readLe32(data + 2));
}

void putLe16(Bytes& bytes, size_t at, uint16_t v)
{
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Overwrites in place and does not grow the vector: at + 4 must not exceed its size.
void putLe32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes tcpFrame(const Bytes& payload, const TcpFrameSpec& spec)
{
    static const char kStart[] = "BoundaryS";
    static const char kEnd[] = "BoundaryE";
    Bytes out(kStart, kStart + 9);
    Bytes header(32, 0);
    header[1] = static_cast<uint8_t>(spec.kind);
    header[2] = static_cast<uint8_t>(spec.codec);
    // A lengthField of 0 or more replaces the true length in the header only. With 5000 and a
    // 100-byte payload, the header says 5000 while 100 bytes follow.
    putLe32(header, 4, static_cast<uint32_t>(spec.lengthField >= 0 ? spec.lengthField : int64_t(payload.size())));
    putLe32(header, 20, spec.imu);
    putLe32(header, 24, static_cast<uint32_t>(spec.width));
    putLe32(header, 28, static_cast<uint32_t>(spec.height));
    out.insert(out.end(), header.begin(), header.end());
    const size_t start = out.size();
    out.insert(out.end(), payload.begin(), payload.end());
    // The inverted byte's position comes from the real payload size, even when the header declares
    // another.
    if (spec.kind == 0 && spec.scramble && !payload.empty())
        kestrom::invertByteAt(out.data() + start,
                              kestrom::tcpScrambledBytePosition(static_cast<uint32_t>(payload.size())));
    out.insert(out.end(), kEnd, kEnd + 9);
    return out;
}

std::vector<Bytes> markedFragments(const Bytes& frame, const FragmentSpec& spec)
{
    std::vector<Bytes> out;
    // Must be above 0, or the offset would not advance. A 3000-byte frame at 1390 gives pieces of
    // 1390, 1390 and 220 bytes, numbered 0 to 2.
    const size_t step = static_cast<size_t>(spec.fragmentBytes);
    for (size_t offset = 0, index = 0; offset < frame.size(); offset += step, ++index) {
        const size_t n = std::min(step, frame.size() - offset);
        Bytes d(24, 0);
        d[0] = 0x66;
        d[2] = static_cast<uint8_t>(spec.type);
        // Only the low byte of the identifier fits, so 256 is sent as 0.
        d[3] = static_cast<uint8_t>(spec.id);
        putLe32(d, 4, static_cast<uint32_t>(frame.size()));
        putLe16(d, 8, static_cast<uint16_t>(spec.width));
        putLe16(d, 10, static_cast<uint16_t>(spec.height));
        putLe16(d, 12, static_cast<uint16_t>(index));
        putLe16(d, 14, static_cast<uint16_t>(n));
        putLe32(d, 16, spec.imu);
        putLe32(d, 20, static_cast<uint32_t>(spec.stamp));
        d.insert(d.end(), frame.begin() + offset, frame.begin() + offset + n);
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<Bytes> wrappedFragments(const Bytes& frame, const FragmentSpec& spec)
{
    // One byte is inverted in a copy of the whole frame before it is cut, because its position
    // depends on the full size and the stamp.
    Bytes sent = frame;
    if (spec.restoreSwitch == 0 && !sent.empty())
        kestrom::invertByteAt(sent.data(), kestrom::fixupBytePosition(spec.stamp, static_cast<uint32_t>(sent.size())));
    const size_t step = static_cast<size_t>(spec.fragmentBytes);
    // Rounds up: 3000 bytes at 1390 give 4389 / 1390 = 3 pieces.
    const size_t count = (sent.size() + step - 1) / step;
    std::vector<Bytes> out;
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = i * step;
        const size_t n = std::min(step, sent.size() - offset);
        Bytes d = binaryReply(3, static_cast<int32_t>(spec.imu), spec.restoreSwitch);
        // 24 bytes of outer header plus 27 of inner header; the length at offset 12 is rewritten
        // to match, for example 247 for a 220-byte piece.
        d.resize(51, 0);
        putLe32(d, 12, static_cast<uint32_t>(27 + n));  // the outer payload: inner header and data
        d[24] = static_cast<uint8_t>(spec.type);
        putLe32(d, 25, spec.id);
        putLe32(d, 29, static_cast<uint32_t>(sent.size()));
        // Pieces are numbered from 1 here, unlike the marked form, which starts at 0.
        putLe16(d, 33, static_cast<uint16_t>(i + 1));
        putLe16(d, 35, static_cast<uint16_t>(count));
        putLe16(d, 37, static_cast<uint16_t>(n));
        putLe16(d, 41, static_cast<uint16_t>(spec.width));
        putLe16(d, 43, static_cast<uint16_t>(spec.height));
        putLe32(d, 45, static_cast<uint32_t>(spec.stamp));
        d.insert(d.end(), sent.begin() + offset, sent.begin() + offset + n);
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace sim
