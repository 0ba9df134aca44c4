/*
 * Turns a stream of bytes, split at arbitrary points, into whole media frames and passes them to
 * the preview session. Input comes either through feed, which copies it into the assembly buffer,
 * or through inPlaceWindow and feedInPlace, where it was read there directly. Both run the same
 * marker matcher, whose position survives between calls, so a marker may span two reads. When an
 * end marker completes, endFrame strips it and deliverTcpFrame checks the header and builds the
 * queue item. That step may replace the assembly buffer, so pointers into it do not outlast a
 * frame's end.
 */
#include "tcp_frame_cutter.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frame_scramble.h"
#include "preview_session.h"
#include "wire.h"

namespace kestrom {

namespace {

constexpr char kMarker[] = "Boundary";
constexpr int kMarkerLength = 8;
constexpr size_t kEndMarkerBytes = 9;  // "BoundaryE", collected with the frame
constexpr int kStreamVideo = 0;
constexpr int kStreamOther = 1;
constexpr int kCodecType4 = 4;
constexpr size_t kTrailerSearch = 16;

}  // namespace

// Failed allocations leave null pointers instead of throwing, so ready() must be checked before
// any bytes are fed.
TcpFrameCutter::TcpFrameCutter(PreviewSession* session, size_t assemblyCapacity)
    : session_(session),
      assembly_(new (std::nothrow) uint8_t[assemblyCapacity]),
      spill_(new (std::nothrow) uint8_t[kInPlaceMax]),
      capacity_(assemblyCapacity)
{}

void TcpFrameCutter::restart()
{
    length_ = 0;
    markerPosition_ = 0;
    collecting_ = false;
}

void TcpFrameCutter::feed(const uint8_t* bytes, size_t count)
{
    size_t i = 0;
    while (i < count) {
        // The jump is valid only with no marker begun; inside a partial match each byte has to
        // reach step.
        if (markerPosition_ == 0) {
            // Nothing can happen before the next 'B': copy up to it in one go.
            const void* found = memchr(bytes + i, kMarker[0], count - i);
            const size_t stop =
                found != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes) : count;
            if (collecting_)
                append(bytes + i, stop - i);
            i = stop;
            if (i == count)
                return;
        }
        const uint8_t byte = bytes[i++];
        // Append comes before step: endFrame counts on the closing 'E' being in the buffer, and
        // for an 'S' step resets the length, which discards the marker again.
        if (collecting_)
            append(&byte, 1);
        step(byte);
    }
}

uint8_t* TcpFrameCutter::inPlaceWindow(size_t want)
{
    // Outside a frame there is nowhere to keep the bytes. The kInPlaceMax limit guarantees that
    // whatever follows a marker fits the spill buffer.
    if (!collecting_ || want > kInPlaceMax || want > capacity_ - length_)
        return nullptr;
    return assembly_.get() + length_;
}

// count must not exceed the want of the inPlaceWindow call just before, since no capacity is
// checked here.
void TcpFrameCutter::feedInPlace(size_t count)
{
    const uint8_t* bytes = assembly_.get() + length_;  // already where they belong
    size_t i = 0;
    while (i < count) {
        if (markerPosition_ == 0) {
            const void* found = memchr(bytes + i, kMarker[0], count - i);
            const size_t stop =
                found != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes) : count;
            length_ += stop - i;
            i = stop;
            if (i == count)
                return;
        }
        const uint8_t byte = bytes[i++];
        ++length_;
        // For example, with 1000 bytes read and the 'E' at index 599, the 400 bytes behind it go
        // to the spill buffer. After step they could be overwritten by the next frame or belong to
        // a queued item.
        if (markerPosition_ == kMarkerLength && (byte == 'S' || byte == 'E')) {
            // The frame ends or starts over, and what follows is new input: save
            // it before the assembly is handed over or refilled.
            const size_t rest = count - i;
            memcpy(spill_.get(), bytes + i, rest);
            step(byte);
            // feed writes only to the assembly, so the spill buffer stays intact while it is read,
            // even if several more frames end within it.
            feed(spill_.get(), rest);
            return;
        }
        step(byte);
    }
}

void TcpFrameCutter::step(uint8_t byte)
{
    if (markerPosition_ < kMarkerLength) {
        // A mismatch starts over without trying this byte as a new 'B'.
        markerPosition_ = byte == static_cast<uint8_t>(kMarker[markerPosition_]) ? markerPosition_ + 1 : 0;
        return;
    }
    // A start marker inside a frame discards what was collected so far and begins again.
    if (byte == 'S') {
        markerPosition_ = 0;
        collecting_ = true;
        length_ = 0;
    } else if (byte == 'E') {
        markerPosition_ = 0;
        if (collecting_)
            endFrame();
    }
    // Any other byte keeps waiting for 'S' or 'E'.
}

void TcpFrameCutter::append(const uint8_t* bytes, size_t count)
{
    // length_ never exceeds capacity_, so the subtraction cannot wrap.
    if (count > capacity_ - length_) {
        // No frame may outgrow the buffer: drop it and wait for the next start.
        printf("KQ: %d: frame larger than %d bytes dropped \n", __LINE__, static_cast<int>(capacity_));
        fflush(stdout);
        collecting_ = false;
        length_ = 0;
        return;
    }
    memcpy(assembly_.get() + length_, bytes, count);
    length_ += count;
}

void TcpFrameCutter::endFrame()
{
    collecting_ = false;
    // Collection starts empty after 'S', so all nine marker bytes are in the count and this cannot
    // go below zero. A frame with 1000 payload bytes collects 1041 and is delivered as 1032.
    const size_t frameLength = length_ - kEndMarkerBytes;
    length_ = 0;
    deliverTcpFrame(session_, assembly_, capacity_, frameLength);
}

size_t jpegTrailerBytes(const uint8_t* payload, size_t length)
{
    if (length < 2 || payload[0] != 0xFF || payload[1] != 0xD8)
        return 0;
    const size_t start = length > kTrailerSearch ? length - kTrailerSearch : 0;
    // In a 100-byte payload the search starts at 84; a pair at 90 and 91 leaves 100 - 92 = 8 bytes
    // to cut.
    for (size_t i = start; i + 1 < length; ++i)
        if (payload[i] == 0xFF && payload[i + 1] == 0xD9)
            return length - (i + 2);
    return 0;
}

namespace {

// The item for a video payload of `kept` bytes: a large one takes the
// assembly buffer when a fresh one can replace it, any other is copied.
FrameItem* videoItem(std::unique_ptr<uint8_t[]>& buffer, size_t capacity, uint32_t payloadLength, size_t kept)
{
    if (kept >= capacity / 16) {
        // The replacement is allocated before the old buffer is given up, so the cutter is never
        // left without one. If this or the adoption fails, the frame is copied instead.
        std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[capacity]);
        if (fresh != nullptr) {
            FrameItem* item = frameItemAdopt(buffer.get(), buffer.get() + kMediaHeaderBytes);
            if (item != nullptr) {
                // Released only once the item has taken the memory; earlier, a failed adoption
                // would leak it, and without the release it would have two owners.
                buffer.release();
                buffer = std::move(fresh);
                return item;
            }
        }
    }
    FrameItem* item = frameItemCreate(static_cast<int32_t>(payloadLength));
    if (item != nullptr)
        memcpy(item->data, buffer.get() + kMediaHeaderBytes, kept);
    return item;
}

}  // namespace

void deliverTcpFrame(PreviewSession* session, std::unique_ptr<uint8_t[]>& buffer, size_t capacity, size_t length)
{
    uint8_t* frame = buffer.get();
    const size_t assemblyLength = length + kEndMarkerBytes;
    if (length >= static_cast<size_t>(kMediaHeaderBytes)) {
        session->imuWord = wire::getU32(frame + 20);
        const int kind = frame[1];
        const int type = frame[2] == kCodecType4 ? 4 : 1;
        const uint32_t payloadLength = wire::getU32(frame + 4);
        uint8_t* payload = frame + kMediaHeaderBytes;
        // The announced size must match exactly what was collected: 1000 for a delivered length of
        // 1032.
        const bool wellFormed = payloadLength != 0 && payloadLength == length - kMediaHeaderBytes;
        if (wellFormed && kind == kStreamOther) {
            FrameItem* item = frameItemCreate(static_cast<int32_t>(payloadLength));
            if (item == nullptr)
                return;
            item->type = type;
            item->length = static_cast<int32_t>(payloadLength);
            memcpy(item->data, payload, payloadLength);
            // A refused item still belongs to this function and must be freed.
            if (!frameQueuePush(session->queue, item))
                frameItemFree(item);
            return;
        }
        if (wellFormed && kind == kStreamVideo) {
            // Restored before the trailer search, which reads the payload's bytes, and before the
            // payload is copied or handed over.
            invertByteAt(payload, tcpScrambledBytePosition(payloadLength));
            const size_t kept = payloadLength - jpegTrailerBytes(payload, payloadLength);
            // Read before videoItem, after which the buffer may be a fresh one without this frame.
            const int32_t width = wire::getI32(frame + 24);
            const int32_t height = wire::getI32(frame + 28);
            FrameItem* item = videoItem(buffer, capacity, payloadLength, kept);  // may replace buffer
            if (item == nullptr)
                return;
            item->type = type;
            item->length = static_cast<int32_t>(kept);
            session->setVideoParams(type, width, height);
            session->enqueueFrame(item);
            return;
        }
    }
    // Reached by short frames, size mismatches and unknown kinds alike. The number printed is the
    // payload size, as 41 is the 32-byte header plus the 9-byte marker; it is negative for a frame
    // shorter than its header.
    printf("KQ: %d: stream type is not video %d \n", __LINE__, static_cast<int>(assemblyLength) - 41);
    fflush(stdout);
}

}  // namespace kestrom
