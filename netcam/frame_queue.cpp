/*
 * Passes received frames from producers to a consumer through a bounded linked list and handles
 * the frames' memory. Ownership moves with the item: a successful push gives it to the queue and a
 * pop gives it to the caller. The public operations take the lock and leave the list work to
 * pushLocked and popLocked, which never lock themselves, so several steps can share one hold.
 */
#include "frame_queue.h"

#include <cstdio>
#include <new>

FrameItem* frameItemCreate(int32_t size)
{
    if (size < 0)
        return nullptr;
    auto* item = new (std::nothrow) FrameItem;
    if (item == nullptr)
        return nullptr;
    // Size 0 still allocates one byte, so data is never null in a created item.
    item->storage = new (std::nothrow) uint8_t[size > 0 ? size : 1];
    if (item->storage == nullptr) {
        delete item;
        return nullptr;
    }
    item->data = item->storage;
    return item;
}

// The storage must come from new[], because frameItemFree releases it with delete[].
FrameItem* frameItemAdopt(uint8_t* storage, uint8_t* data)
{
    auto* item = new (std::nothrow) FrameItem;
    if (item == nullptr)
        return nullptr;
    item->storage = storage;
    item->data = data;
    return item;
}

void frameItemFree(FrameItem* item)
{
    if (item == nullptr)
        return;
    delete[] item->storage;
    delete item;
}

FrameQueue* frameQueueCreate(uint16_t capacity)
{
    auto* queue = new (std::nothrow) FrameQueue;
    if (queue == nullptr) {
        printf("KQ: %d: it fails to malloc! \n", __LINE__);
        fflush(stdout);
        return nullptr;
    }
    queue->capacity = capacity;
    return queue;
}

namespace {

// Both run with the queue's lock held.
bool pushLocked(FrameQueue* queue, FrameItem* item)
{
    // A capacity of 0 refuses every item. As capacity is 16 bits wide, this test also keeps count
    // from wrapping.
    if (queue->count >= queue->capacity) {
        printf("KQ: %d: the queue items is too many(max:%d)! \n", __LINE__, queue->capacity);
        fflush(stdout);
        return false;
    }
    auto* node = new (std::nothrow) FrameQueue::Node{item, nullptr};
    if (node == nullptr) {
        printf("KQ: %d: it fails to malloc! \n", __LINE__);
        fflush(stdout);
        return false;
    }
    if (queue->tail != nullptr) {
        queue->tail->next = node;
    } else {
        queue->head = node;
    }
    queue->tail = node;
    ++queue->count;
    return true;
}

FrameItem* popLocked(FrameQueue* queue)
{
    FrameQueue::Node* node = queue->head;
    if (node == nullptr)
        return nullptr;
    queue->head = node->next;
    // Without this reset, the next push would link its node to the one deleted below.
    if (queue->head == nullptr)
        queue->tail = nullptr;
    --queue->count;
    FrameItem* item = node->item;
    delete node;
    return item;
}

}  // namespace

bool frameQueuePush(FrameQueue* queue, FrameItem* item)
{
    if (queue == nullptr)
        return false;
    std::lock_guard<std::mutex> guard(queue->lock);
    return pushLocked(queue, item);
}

FrameItem* frameQueuePop(FrameQueue* queue)
{
    if (queue == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(queue->lock);
    return popLocked(queue);
}

// Only a snapshot: another thread may empty the queue before the caller pops, so the pop can still
// return null.
bool frameQueueHasItems(FrameQueue* queue)
{
    return frameQueueCount(queue) > 0;
}

int frameQueueCount(FrameQueue* queue)
{
    if (queue == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(queue->lock);
    return queue->count;
}

// No other thread may still use the queue. freeItem runs with the lock held and must not call back
// into this queue.
void frameQueueDestroy(FrameQueue* queue, void (*freeItem)(FrameItem*))
{
    if (queue == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        while (FrameItem* item = popLocked(queue)) {
            if (freeItem != nullptr)
                freeItem(item);
        }
    }
    // The inner scope has released the mutex by now; destroying it while locked would be
    // undefined.
    delete queue;
}

// Takes ownership of the item in every case, so the caller must not touch it afterwards.
void frameQueuePushNewest(FrameQueue* queue, FrameItem* item, bool dropWaiting, int maxWaiting)
{
    if (queue == nullptr) {
        frameItemFree(item);
        return;
    }
    std::lock_guard<std::mutex> guard(queue->lock);
    // With maxWaiting 2, three waiting items are all freed and the new one stands alone; with two
    // waiting, it becomes the third.
    if (dropWaiting && queue->count > maxWaiting) {
        while (FrameItem* waiting = popLocked(queue))
            frameItemFree(waiting);
    }
    // Calls pushLocked because frameQueuePush would lock the same non-recursive mutex again.
    if (!pushLocked(queue, item))
        frameItemFree(item);
}
