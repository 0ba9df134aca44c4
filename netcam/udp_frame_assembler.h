// Reassembles the video frames that the device sends over UDP as fragments,
// in two slots, and hands each completed frame to the preview session. Two
// fragment formats exist: marked (first byte 0x66, fragment index from 0,
// complete when the bytes add up) and wrapped (a binary command header with
// command 3, index from 1, complete when all fragments are in and their
// bytes make up the frame's whole length).
//
// Only fragments that fit their frame are taken: each slot fixes its
// fragment size, total and count when it starts, and a fragment must lie at
// its index's place within the total, so a completed frame is always made of
// exactly its own bytes. Anything else (out of range, truncated, a different
// size, a late fragment of a frame already delivered) is ignored.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

struct PreviewSession;
struct FrameItem;

namespace kestrom {

constexpr int kVideoDatagramBytes = 3151;
constexpr int kMarkedHeaderBytes = 24;
constexpr int kWrappedHeaderBytes = 51;
constexpr int kFragmentFlags = 1024;
constexpr uint32_t kWrappedSlotBytes = 1024 * 1024 - 1040;
constexpr uint32_t kInitialBytesPerPacket = 1390;

class UdpFrameAssembler {
public:
    explicit UdpFrameAssembler(PreviewSession* session);
    bool ready() const { return slots_[0].data != nullptr && slots_[1].data != nullptr; }

    void handleDatagram(const uint8_t* datagram, int length);
    uint32_t bytesPerPacket() const { return bytesPerPacket_; }

private:
    struct Slot {
        uint8_t frameType = 0;
        uint32_t frameId = 0;
        uint32_t total = 0;
        uint32_t bytesReceived = 0;
        uint16_t fragmentsReceived = 0;
        uint16_t fragmentCount = 0;  // wrapped format
        uint32_t fragmentBytes = 0;  // the size of every fragment but the last
        bool active = false;
        std::bitset<kFragmentFlags> received;
        std::unique_ptr<uint8_t[]> data;
        void clear();
    };
    // One fragment in a slot's terms: where its data goes.
    struct Fragment {
        uint32_t flag;
        uint64_t offset;
        uint32_t length;
        const uint8_t* data;
    };

    void handleMarked(const uint8_t* datagram, int length);
    void handleWrapped(const uint8_t* datagram, int length);
    void learnFragmentSize(int datagramLength);
    Slot* findSlot(uint32_t frameId);
    // False for a duplicate (reported) or a fragment the slot cannot take.
    bool store(Slot& slot, const Fragment& fragment);
    // The item for a slot's completed frame, or null when it cannot be allocated.
    ::FrameItem* takeFrame(const Slot& slot);

    PreviewSession* session_;
    Slot slots_[2];
    uint32_t bytesPerPacket_ = kInitialBytesPerPacket;
    int sizeMismatches_ = 0;
    // The last wrapped frame handed over, so its late duplicates are not taken
    // for a new frame. (Marked identifiers are too short to tell.)
    bool wrappedDelivered_ = false;
    uint32_t lastWrappedId_ = 0;
};

}  // namespace kestrom
