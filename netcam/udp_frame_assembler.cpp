/*
 * Sorts each datagram by its first byte, checks its header fields and copies its payload to the
 * place its index gives in one of two slots. Both formats share findSlot, store and takeFrame,
 * along with bytesPerPacket_, which a new slot copies so that later changes cannot move its
 * fragments. A completed slot is copied into a FrameItem and cleared, and the item is queued on
 * the session after the inertial word and video parameters are set.
 */
#include "udp_frame_assembler.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "binary_protocol.h"
#include "frame_scramble.h"
#include "preview_session.h"
#include "wire.h"

namespace kestrom {

namespace {

constexpr uint8_t kMarkedTag = 0x66;
constexpr uint16_t kVideoFragmentCommand = 3;
constexpr uint32_t kMarkedMinimumTotal = 1500;  // smaller marked frames are not video
constexpr int kSizeMismatchesToLearn = 5;

bool isLearningLength(int length)
{
    // Less the 51 header bytes, these lengths mean fragments of 1390, 2900 and 1388 bytes.
    return length == 1441 || length == 2951 || length == 1439;
}

// Serial-number order, so identifiers may wrap around.
bool olderThan(uint32_t a, uint32_t b)
{
    // For a = 0xFFFFFFFF and b = 1 the difference is -2, so a counts as older although its plain
    // value is larger.
    return static_cast<int32_t>(a - b) < 0;
}

}  // namespace

// The data buffer stays allocated, with its old bytes, for the next frame.
void UdpFrameAssembler::Slot::clear()
{
    frameType = 0;
    frameId = 0;
    total = 0;
    bytesReceived = 0;
    fragmentsReceived = 0;
    fragmentCount = 0;
    fragmentBytes = 0;
    active = false;
    received.reset();
}

UdpFrameAssembler::UdpFrameAssembler(PreviewSession* session) : session_(session)
{
    // A failed allocation leaves a null buffer here, which ready() reports; check it before
    // passing in datagrams.
    for (Slot& slot : slots_)
        slot.data.reset(new (std::nothrow) uint8_t[kUdpMaxFrameBytes]);
}

void UdpFrameAssembler::handleDatagram(const uint8_t* datagram, int length)
{
    if (length <= 0)
        return;
    if (datagram[0] == kMarkedTag) {
        handleMarked(datagram, length);
    } else {
        handleWrapped(datagram, length);
    }
}

UdpFrameAssembler::Slot* UdpFrameAssembler::findSlot(uint32_t frameId)
{
    for (Slot& slot : slots_)
        if (slot.active && slot.frameId == frameId)
            return &slot;
    return nullptr;
}

bool UdpFrameAssembler::store(Slot& slot, const Fragment& fragment)
{
    // Every fragment but the last has the slot's size, and the last one ends
    // exactly at the frame's end.
    const uint64_t end = fragment.offset + fragment.length;
    // With total 3000 and fragments of 1390, flags 0 and 1 must carry 1390 bytes and flag 2, at
    // offset 2780, exactly 220.
    const bool fits = fragment.length != 0 && fragment.length <= slot.fragmentBytes && end <= slot.total &&
                      (fragment.length == slot.fragmentBytes || end == slot.total);
    if (!fits)
        return false;
    // Callers must keep flag below kFragmentFlags, since test() throws beyond it. Refusing repeats
    // before the counters move keeps both completion checks true.
    if (slot.received.test(fragment.flag)) {
        printf("KQ: %d: warn repeat data. \n", __LINE__);
        fflush(stdout);
        return false;
    }
    slot.received.set(fragment.flag);
    ++slot.fragmentsReceived;
    slot.bytesReceived += fragment.length;
    memcpy(slot.data.get() + fragment.offset, fragment.data, fragment.length);
    return true;
}

// The item gets its own copy, so the slot can be cleared before the item is queued.
FrameItem* UdpFrameAssembler::takeFrame(const Slot& slot)
{
    FrameItem* item = frameItemCreate(static_cast<int32_t>(slot.total));
    if (item == nullptr)
        return nullptr;
    item->type = slot.frameType;
    item->length = static_cast<int32_t>(slot.total);
    memcpy(item->data, slot.data.get(), slot.total);
    return item;
}

void UdpFrameAssembler::handleMarked(const uint8_t* d, int length)
{
    if (length < kMarkedHeaderBytes)
        return;
    const uint8_t type = d[2];
    const uint8_t id = d[3];
    const uint32_t total = wire::getU32(d + 4);
    const uint16_t index = wire::getU16(d + 12);
    const uint16_t dataLength = wire::getU16(d + 14);
    if (kMarkedHeaderBytes + dataLength > length || index >= kFragmentFlags || dataLength == 0 ||
        total > static_cast<uint32_t>(kUdpMaxFrameBytes))
        return;

    Slot* slot = findSlot(id);
    if (slot == nullptr) {
        if (total <= kMarkedMinimumTotal)
            return;
        // The first fragment seen tells the fragment size, unless it is the
        // frame's shorter last one and fits there under the size known so far.
        const bool tailUnderKnownSize =
            index > 0 && dataLength <= bytesPerPacket_ && uint64_t{index} * bytesPerPacket_ + dataLength == total;
        // With 1390 known and total 3000, a first arrival of index 2 with 220 bytes keeps 1390,
        // because 2780 + 220 = 3000.
        if (!tailUnderKnownSize)
            bytesPerPacket_ = dataLength;
        // When slot 0 is busy, slot 1 is taken even if it holds an unfinished frame, which is then
        // lost.
        slot = !slots_[0].active ? &slots_[0] : &slots_[1];
        slot->clear();
        slot->frameType = type;
        slot->frameId = id;
        slot->total = total;
        slot->fragmentBytes = bytesPerPacket_;
        slot->active = true;
    }
    if (!store(*slot, {index, uint64_t{index} * slot->fragmentBytes, dataLength, d + kMarkedHeaderBytes}))
        return;
    if (slot->bytesReceived != slot->total)
        return;

    slot->frameType = type;
    FrameItem* item = takeFrame(*slot);
    // Completing one marked frame also drops whatever the other slot had gathered.
    slots_[0].clear();
    slots_[1].clear();
    if (item == nullptr)
        return;
    item->stamp = wire::getU32(d + 20);
    session_->imuWord = wire::getU32(d + 16);
    session_->setVideoParams(type, wire::getU16(d + 8), wire::getU16(d + 10));
    session_->enqueueFrame(item);
}

// A size is adopted only at the fifth mismatch without a matching datagram in between, so a stray
// length changes nothing. Lengths outside the learning set leave the count alone.
void UdpFrameAssembler::learnFragmentSize(int datagramLength)
{
    if (!isLearningLength(datagramLength))
        return;
    const uint32_t size = static_cast<uint32_t>(datagramLength - kWrappedHeaderBytes);
    if (size == bytesPerPacket_) {
        sizeMismatches_ = 0;
        return;
    }
    if (++sizeMismatches_ < kSizeMismatchesToLearn)
        return;
    bytesPerPacket_ = size;
    sizeMismatches_ = 0;
    printf("KQ: %d: udp set byte per packet size %d \n", __LINE__, static_cast<int>(size));
    fflush(stdout);
}

void UdpFrameAssembler::handleWrapped(const uint8_t* d, int length)
{
    learnFragmentSize(length);
    BinaryHeader outer;
    if (length < kWrappedHeaderBytes || !decodeBinaryHeader(d, length, &outer) ||
        outer.command != kVideoFragmentCommand)
        return;
    session_->imuWord = static_cast<uint32_t>(outer.value);
    const uint8_t type = d[24];
    const uint32_t id = wire::getU32(d + 25);
    const uint32_t total = wire::getU32(d + 29);
    const uint16_t index = wire::getU16(d + 33);
    const uint16_t count = wire::getU16(d + 35);
    const uint16_t dataLength = wire::getU16(d + 37);
    const int32_t stamp = wire::getI32(d + 45);
    // Holding index within 1 to count, and count within 1024, keeps the flag derived below inside
    // the bitset.
    if (kWrappedHeaderBytes + dataLength > length || index < 1 || index > count || count > kFragmentFlags ||
        total == 0 || total > kWrappedSlotBytes)
        return;

    Slot* slot = findSlot(id);
    if (slot == nullptr) {
        if (wrappedDelivered_ && id == lastWrappedId_)
            return;  // a late copy of a delivered frame
        Slot& a = slots_[0];
        Slot& b = slots_[1];
        // A late fragment of a frame older than both in progress would only evict a live one.
        if (a.active && b.active && olderThan(id, a.frameId) && olderThan(id, b.frameId))
            return;
        // The lower identifier gives way: with frames 7 and 8 under way, 9 replaces 7. A cleared
        // slot has identifier 0, so it goes before a slot with a higher one.
        slot = a.frameId < b.frameId ? &a : &b;
        slot->clear();
        slot->frameType = type;
        slot->frameId = id;
        slot->total = total;
        slot->fragmentCount = count;
        slot->fragmentBytes = bytesPerPacket_;
        slot->active = true;
    }
    // A fragment that disagrees with the one that opened the slot is dropped, and the slot carries
    // on.
    if (total != slot->total || count != slot->fragmentCount)
        return;
    const uint32_t flag = index - 1u;
    if (!store(*slot, {flag, uint64_t{flag} * slot->fragmentBytes, dataLength, d + kWrappedHeaderBytes}))
        return;
    if (slot->fragmentsReceived != slot->fragmentCount)
        return;
    // All the fragments it announced are in; it is whole only when they also
    // carry every byte of its length. A frame that announced too few can never
    // be, and handing it on would fill its tail with whatever the slot held.
    if (slot->bytesReceived != slot->total) {
        slot->clear();
        return;
    }

    slot->frameType = type;
    FrameItem* item = takeFrame(*slot);
    // Recorded before the null check, so a frame lost for want of memory is not started again by
    // its late copies.
    wrappedDelivered_ = true;
    lastWrappedId_ = id;
    slot->clear();
    if (item == nullptr)
        return;
    // The sign is extended to 64 bits: a stamp of -1 becomes all ones.
    item->stamp = static_cast<uint64_t>(static_cast<int64_t>(stamp));
    // This changes the item's copy, and must come before enqueueFrame hands the item over.
    if (outer.second == 0)
        invertByteAt(item->data, fixupBytePosition(stamp, total));
    session_->setVideoParams(type, wire::getU16(d + 41), wire::getU16(d + 43));
    session_->enqueueFrame(item);
}

}  // namespace kestrom
