// Feeds arbitrary bytes to the TCP video frame cutter in arbitrary chunks:
// whatever the stream holds, frames are cut, checked and queued within
// their bounds, and the queue never grows past its capacity.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "preview_session.h"
#include "tcp_frame_cutter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { return freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    static PreviewSession* session = previewSessionCreate("127.0.0.1");
    // A small assembly buffer so the fuzzer reaches the overflow path too.
    kestrom::TcpFrameCutter cutter(session, 4096);
    if (size == 0)
        return 0;
    // The first byte picks the read size and whether reads land in place, as
    // the receive thread does whenever the cutter offers its assembly.
    const size_t chunk = 1 + data[0] % 64;
    const bool inPlace = data[0] & 0x80;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        uint8_t* window = inPlace ? cutter.inPlaceWindow(chunk) : nullptr;
        if (window != nullptr) {
            memcpy(window, data + at, n);
            cutter.feedInPlace(n);
        } else {
            cutter.feed(data + at, n);
        }
    }
    while (FrameItem* item = frameQueuePop(session->queue)) {
        if (item->length < 0 || item->length > 4096)
            __builtin_trap();
        frameItemFree(item);
    }
    return 0;
}
