// Feeds arbitrary datagrams to the command reply readers: whatever a device
// or another host sends, no reader may look past the bytes received.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "binary_protocol.h"
#include "tagged_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { return freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)quiet;
    // An exact-size copy, so reading one byte too far is caught.
    std::vector<uint8_t> datagram(data, data + size);
    const int length = static_cast<int>(size);
    kestrom::TaggedReply reply;
    if (kestrom::parseTaggedReply(datagram.data(), length, &reply)) {
        ResolutionTable table;
        kestrom::parseResolutionList(reply, &table);
        int block[KQ_CAMERA_PARAM_WORDS];
        kestrom::parseCameraParams(reply, block);
    }
    kestrom::BinaryHeader header;
    kestrom::decodeBinaryHeader(datagram.data(), length, &header);
    return 0;
}
