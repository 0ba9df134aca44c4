#include "work_pool.h"

#include <algorithm>
#include <cstring>

namespace barvex {
namespace {

struct WorkPoolStore {
    alignas(16) uint8_t arena[kWorkPoolCapacity];
    WorkPool pool;
    // Block records at and past this index are all zero: a reset clears only
    // the records written since the last one (most decodes take a few blocks).
    int32_t blocksWritten;
};

// Zero until the first reset; the arena's pages are not touched before use.
WorkPoolStore g_workPool{};

}  // namespace

void WorkPoolReset()
{
    g_workPool.pool.used = 0;
    g_workPool.pool.capacity = kWorkPoolCapacity;
    g_workPool.pool.base = g_workPool.arena;
    g_workPool.pool.count = 0;
    g_workPool.pool.maxBlocks = kWorkPoolMaxBlocks;
    std::memset(g_workPool.pool.blocks, 0, sizeof(PoolBlock) * static_cast<size_t>(g_workPool.blocksWritten));
    g_workPool.blocksWritten = 0;
    g_workPool.pool.free = kWorkPoolCapacity;
}

void* WorkPoolAlloc(int length)
{
    if (length <= 0 || g_workPool.pool.base == nullptr || g_workPool.pool.free <= 0 ||
        g_workPool.pool.count >= kWorkPoolMaxBlocks)
        return nullptr;
    // 64-bit so a length near INT_MAX cannot wrap into a small block.
    const int64_t size = (static_cast<int64_t>(length) & ~int64_t{3}) + 4;
    if (g_workPool.pool.used + size > g_workPool.pool.capacity)
        return nullptr;
    uint8_t* block = g_workPool.pool.base + g_workPool.pool.used;
    g_workPool.pool.blocks[g_workPool.pool.count] =
        PoolBlock{block, g_workPool.pool.used, static_cast<int32_t>(size), 1};
    ++g_workPool.pool.count;
    g_workPool.blocksWritten = std::max(g_workPool.blocksWritten, g_workPool.pool.count);
    g_workPool.pool.used += static_cast<int32_t>(size);
    g_workPool.pool.free -= static_cast<int32_t>(size);
    return block;
}

void WorkPoolFree(void** pointers, int n)
{
    if (pointers == nullptr)
        return;
    for (int i = n - 1; i >= 0; --i) {
        if (pointers[i] == nullptr)
            continue;
        for (int e = g_workPool.pool.count - 1; e >= 0; --e) {
            PoolBlock& block = g_workPool.pool.blocks[e];
            if (block.pointer != pointers[i])
                continue;
            block.inUse = 0;
            g_workPool.pool.free += block.size;
            g_workPool.pool.used -= block.size;
            --g_workPool.pool.count;
            break;
        }
    }
}

const WorkPool& WorkPoolState()
{
    return g_workPool.pool;
}

}  // namespace barvex
