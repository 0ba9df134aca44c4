// Feeds arbitrary datagrams to the UDP frame assembler: the input is split
// into datagrams by one-byte length prefixes (scaled up so fragments of real
// size occur). No fragment may write or read outside its slot, and every
// frame handed out lies within the slot's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "preview_session.h"
#include "udp_frame_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { return freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    static PreviewSession* session = previewSessionCreate("127.0.0.1");
    // One assembler for the run, as the receive thread keeps one: slot state
    // carries from input to input like fragments of a long stream.
    static kestrom::UdpFrameAssembler assembler(session);
    size_t at = 0;
    while (at < size) {
        size_t length = static_cast<size_t>(data[at++]) * 13;
        if (length > size - at)
            length = size - at;
        // An exact-size copy, so reading one byte too far is caught.
        std::vector<uint8_t> datagram(data + at, data + at + length);
        assembler.handleDatagram(datagram.data(), static_cast<int>(datagram.size()));
        at += length;
    }
    while (FrameItem* item = frameQueuePop(session->queue)) {
        if (item->length <= 0 || item->length > kestrom::kUdpMaxFrameBytes)
            __builtin_trap();
        frameItemFree(item);
    }
    return 0;
}
