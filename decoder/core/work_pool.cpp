#include "work_pool.h"

#include <algorithm>
#include <cstring>

namespace barvex {
namespace {

alignas(16) uint8_t g_arena[kWorkPoolCapacity];
WorkPool g_pool{};
// Block records at and past this index are all zero: a reset clears only
// the records written since the last one (most decodes take a few blocks).
int32_t g_blocksWritten = 0;

}  // namespace

void WorkPoolReset()
{
    g_pool.used = 0;
    g_pool.capacity = kWorkPoolCapacity;
    g_pool.base = g_arena;
    g_pool.count = 0;
    g_pool.maxBlocks = kWorkPoolMaxBlocks;
    std::memset(g_pool.blocks, 0, sizeof(PoolBlock) * static_cast<size_t>(g_blocksWritten));
    g_blocksWritten = 0;
    g_pool.free = kWorkPoolCapacity;
}

void* WorkPoolAlloc(int length)
{
    if (length <= 0 || g_pool.base == nullptr || g_pool.free <= 0 || g_pool.count >= kWorkPoolMaxBlocks)
        return nullptr;
    // 64-bit so a length near INT_MAX cannot wrap into a small block.
    const int64_t size = (static_cast<int64_t>(length) & ~int64_t{3}) + 4;
    if (g_pool.used + size > g_pool.capacity)
        return nullptr;
    uint8_t* block = g_pool.base + g_pool.used;
    g_pool.blocks[g_pool.count] = PoolBlock{block, g_pool.used, static_cast<int32_t>(size), 1};
    ++g_pool.count;
    g_blocksWritten = std::max(g_blocksWritten, g_pool.count);
    g_pool.used += static_cast<int32_t>(size);
    g_pool.free -= static_cast<int32_t>(size);
    return block;
}

void WorkPoolFree(void** pointers, int n)
{
    if (pointers == nullptr)
        return;
    for (int i = n - 1; i >= 0; --i) {
        if (pointers[i] == nullptr)
            continue;
        for (int e = g_pool.count - 1; e >= 0; --e) {
            PoolBlock& block = g_pool.blocks[e];
            if (block.pointer != pointers[i])
                continue;
            block.inUse = 0;
            g_pool.free += block.size;
            g_pool.used -= block.size;
            --g_pool.count;
            break;
        }
    }
}

const WorkPool& WorkPoolState()
{
    return g_pool;
}

}  // namespace barvex
