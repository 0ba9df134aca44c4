/*
 * Builds the SETCMD requests and decodes the RETCMD replies of the tagged command family.
 * parseTaggedReply runs first and yields a view into the datagram, which the two payload parsers
 * then read, so the datagram must outlive the view. Both parsers bound their reads by the bytes
 * received, not by the length the header announces. No state is kept between calls.
 */
#include "tagged_protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "wire.h"

namespace kestrom {

std::vector<uint8_t> buildTaggedRequest(uint32_t sequence, uint16_t command, const uint8_t* payload,
                                        uint16_t payloadLength)
{
    // The tag, sequence, command and length take 6 + 4 + 2 + 2 = 14 bytes, so the payload starts
    // at offset 14.
    std::vector<uint8_t> out{'S', 'E', 'T', 'C', 'M', 'D'};
    wire::appendU32(out, sequence);
    wire::appendU16(out, command);
    wire::appendU16(out, payloadLength);
    if (payloadLength > 0)
        out.insert(out.end(), payload, payload + payloadLength);
    return out;
}

bool parseTaggedReply(const uint8_t* datagram, int length, TaggedReply* reply)
{
    // The length test comes first so that memcmp and the header reads stay inside the datagram.
    if (length < kTaggedReplyHeader || std::memcmp(datagram, "RETCMD", 6) != 0)
        return false;
    reply->command = wire::getU16(datagram + 10);
    // The length sits at offset 13, not 12 as in a request: a reply has one more byte after the
    // command, which is skipped here.
    reply->payloadLength = wire::getU16(datagram + 13);
    reply->payload = datagram + kTaggedReplyHeader;
    reply->available = length - kTaggedReplyHeader;
    return true;
}

int parseResolutionList(const TaggedReply& reply, ResolutionTable* table)
{
    std::memset(table, 0, sizeof *table);
    if (reply.available < 1)
        return 0;
    constexpr int kEntryBytes = 5;
    int listed = reply.payload[0];
    int received = (reply.available - 1) / kEntryBytes;
    // With 13 bytes available and 4 entries listed, (13 - 1) / 5 gives 2, so only two are read; a
    // partial last entry is dropped.
    int entries = std::min({listed, received, KQ_RESOLUTION_SLOTS});
    int used = 0;
    for (int i = 0; i < entries; ++i) {
        const uint8_t* entry = reply.payload + 1 + kEntryBytes * i;
        int width = wire::getU16(entry);
        if (width == 0)
            continue;  // the slot stays empty, keeping the others' positions
        table->entries[i].width = width;
        table->entries[i].height = wire::getU16(entry + 2);
        table->entries[i].frameRate = entry[4];
        printf("%d width=%d height=%d fps=%d\n", i, width, table->entries[i].height, table->entries[i].frameRate);
        ++used;
    }
    fflush(stdout);
    // Counts filled slots, not the last index: with slots 0 and 2 filled it is 2, so a reader must
    // go through all slots and skip those of width 0.
    table->count = static_cast<uint8_t>(used);
    return used;
}

bool parseCameraParams(const TaggedReply& reply, int* block)
{
    // Tested before the first write, so a short reply leaves the caller's block untouched.
    if (reply.available < kCameraParamPayload)
        return false;
    block[0] = kCameraParamRecords;
    for (int k = 0; k < kCameraParamRecords; ++k) {
        const uint8_t* record = reply.payload + 20 * k;
        int p[5];
        for (int w = 0; w < 5; ++w)
            p[w] = wire::getI32(record + 4 * w);
        // Record 2 is read from payload bytes 40 to 59 and fills block[11] to block[15], its words
        // in the order 4, 0, 1, 3, 2.
        int* fields = block + 1 + 5 * k;
        fields[0] = p[4];
        fields[1] = p[0];
        fields[2] = p[1];
        fields[3] = p[3];
        fields[4] = p[2];
    }
    return true;
}

}  // namespace kestrom
