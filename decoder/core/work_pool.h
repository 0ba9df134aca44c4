// The readers' scratch arena: one fixed block used strictly as a stack and
// emptied at the start of every decode.
#pragma once
#include <cstdint>

namespace barvex {

constexpr int32_t kWorkPoolCapacity = 15000000;
constexpr int32_t kWorkPoolMaxBlocks = 256;

struct PoolBlock {
    void* pointer;
    int32_t offset;
    int32_t size;
    int32_t inUse;
};

struct WorkPool {
    int32_t capacity;
    int32_t used;
    uint8_t* base;
    int32_t free;
    PoolBlock blocks[kWorkPoolMaxBlocks];
    int32_t count;
    int32_t maxBlocks;
};

void WorkPoolReset();
// A block of (length & ~3) + 4 bytes, or null. Content is whatever the arena held.
void* WorkPoolAlloc(int length);
// Gives back the listed blocks, last first; null and unknown pointers are skipped.
void WorkPoolFree(void** pointers, int n);
const WorkPool& WorkPoolState();

}  // namespace barvex
