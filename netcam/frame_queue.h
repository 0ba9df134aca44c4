// Frames waiting between a preview session's receive threads and the caller
// who fetches them: a bounded first-in, first-out queue under its own lock.
#pragma once

#include <cstdint>
#include <mutex>

// One received frame. The item owns its storage; data points into it.
struct FrameItem {
    uint64_t stamp = 0;  // the device's time stamp; 0 when the stream carries none
    int32_t type = 0;
    int32_t length = 0;  // valid bytes in data
    uint8_t* data = nullptr;
    uint8_t* storage = nullptr;  // allocated with new[]
};

// A null result when either allocation fails; size may be 0.
FrameItem* frameItemCreate(int32_t size);
// An item over a buffer that already holds the frame at data (inside
// storage), taking ownership of storage; null (storage still the caller's)
// when the item cannot be allocated.
FrameItem* frameItemAdopt(uint8_t* storage, uint8_t* data);
void frameItemFree(FrameItem* item);

struct FrameQueue {
    struct Node {
        FrameItem* item;
        Node* next;
    };
    std::mutex lock;  // held by every operation
    uint16_t count = 0;
    uint16_t capacity = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
};

FrameQueue* frameQueueCreate(uint16_t capacity);
// False (with a diagnostic line) when the queue is full or a node cannot be
// allocated; the item then still belongs to the caller.
bool frameQueuePush(FrameQueue* queue, FrameItem* item);
// The oldest item, now the caller's; null when empty.
FrameItem* frameQueuePop(FrameQueue* queue);
bool frameQueueHasItems(FrameQueue* queue);
int frameQueueCount(FrameQueue* queue);
// Hands every waiting item to freeItem, then releases the queue.
void frameQueueDestroy(FrameQueue* queue, void (*freeItem)(FrameItem*));

// Keeps the caller close to the newest picture: with dropWaiting set and more
// than maxWaiting items queued, every waiting item is freed before the new one
// goes in, all under one hold of the lock. An item the queue refuses is freed.
void frameQueuePushNewest(FrameQueue* queue, FrameItem* item, bool dropWaiting, int maxWaiting);
