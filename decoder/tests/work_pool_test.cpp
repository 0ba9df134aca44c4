/*
 * Checks how the work pool cuts blocks from one arena: size rounding, the limits on bytes and
 * block count, placement, giving back and reset. The pool is global state, so the fixture resets
 * it before each test and the expected counters start from an empty pool. After the calls, tests
 * read the pool's counters and block records directly, which ties them to its bookkeeping as well
 * as to the returned pointers.
 */
#include "work_pool.h"

#include <gtest/gtest.h>

#include <climits>

using namespace barvex;

namespace {

class WorkPoolTest : public ::testing::Test {
protected:
    void SetUp() override { WorkPoolReset(); }
    const WorkPool& pool() { return WorkPoolState(); }
};

TEST_F(WorkPoolTest, BlockSizeClearsTwoLowBitsAndAddsFour)
{
    const struct {
        int length;
        int size;
    } cases[] = {{1, 4}, {2, 4}, {3, 4}, {4, 8}, {5, 8}, {7, 8}, {8, 12}, {1000, 1004}};
    for (const auto& c : cases) {
        // Without this reset the sizes would add up, and blocks[0] would still describe the first
        // case.
        WorkPoolReset();
        ASSERT_NE(WorkPoolAlloc(c.length), nullptr) << c.length;
        EXPECT_EQ(pool().used, c.size) << c.length;
        EXPECT_EQ(pool().free, kWorkPoolCapacity - c.size) << c.length;
        EXPECT_EQ(pool().blocks[0].size, c.size) << c.length;
    }
}

TEST_F(WorkPoolTest, RefusesNonPositiveLengthsAndTakesNothing)
{
    for (int length : {0, -5, INT_MIN}) {
        EXPECT_EQ(WorkPoolAlloc(length), nullptr) << length;
        EXPECT_EQ(pool().used, 0);
        EXPECT_EQ(pool().count, 0);
    }
}

TEST_F(WorkPoolTest, BlocksFollowEachOtherInTheArena)
{
    auto* a = static_cast<uint8_t*>(WorkPoolAlloc(10));
    auto* b = static_cast<uint8_t*>(WorkPoolAlloc(3));
    auto* c = static_cast<uint8_t*>(WorkPoolAlloc(20));
    // Length 10 takes 8 + 4 = 12 bytes and length 3 takes 4, so the third block starts at offset
    // 16.
    EXPECT_EQ(b, a + 12);
    EXPECT_EQ(c, b + 4);
    EXPECT_EQ(pool().blocks[2].offset, 16);
    EXPECT_EQ(pool().blocks[2].inUse, 1);
    EXPECT_EQ(pool().count, 3);
}

TEST_F(WorkPoolTest, TheTwoHundredFiftySeventhBlockIsRefusedWhileRoomRemains)
{
    // These blocks take 8 bytes each, 2048 in all, so the next refusal comes from the block count
    // and not from lack of room.
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(WorkPoolAlloc(4), nullptr) << i;
    EXPECT_EQ(WorkPoolAlloc(4), nullptr);
    EXPECT_GT(pool().free, 0);
}

TEST_F(WorkPoolTest, TheWholeArenaFitsOneBlockAndThenNothingMore)
{
    // A multiple of four, so the block takes 14,999,996 + 4 = 15,000,000 bytes, the whole arena.
    void* all = WorkPoolAlloc(14999996);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(pool().free, 0);
    EXPECT_EQ(WorkPoolAlloc(1), nullptr);
    WorkPoolFree(&all, 1);
    EXPECT_NE(WorkPoolAlloc(1), nullptr);
}

TEST_F(WorkPoolTest, LengthsNearIntMaxCannotWrapIntoASmallBlock)
{
    // Both lengths round down to 2,147,483,644; adding 4 passes INT_MAX, and a size wrapped to
    // negative would seem to fit.
    EXPECT_EQ(WorkPoolAlloc(INT_MAX), nullptr);
    EXPECT_EQ(WorkPoolAlloc(INT_MAX - 3), nullptr);
    EXPECT_EQ(WorkPoolAlloc(15000000), nullptr);  // 15,000,004 bytes do not fit
    EXPECT_EQ(pool().count, 0);
    EXPECT_EQ(pool().used, 0);
}

TEST_F(WorkPoolTest, GivingBackTheListInTakingOrderEmptiesThePool)
{
    // Braced initialisers run left to right, so the list is in taking order and the first block
    // goes while later ones are still held.
    void* blocks[3] = {WorkPoolAlloc(100), WorkPoolAlloc(7), WorkPoolAlloc(64)};
    WorkPoolFree(blocks, 3);
    EXPECT_EQ(pool().used, 0);
    EXPECT_EQ(pool().count, 0);
    EXPECT_EQ(pool().free, kWorkPoolCapacity);
}

TEST_F(WorkPoolTest, UnknownAndNullPointersChangeNothing)
{
    void* taken = WorkPoolAlloc(16);
    int outside = 0;
    void* list[2] = {&outside, nullptr};
    WorkPoolFree(list, 2);
    // The count says four, yet a null list must not be read.
    WorkPoolFree(nullptr, 4);
    EXPECT_EQ(pool().count, 1);
    EXPECT_EQ(pool().used, 20);
    WorkPoolFree(&taken, 1);
    EXPECT_EQ(pool().count, 0);
}

TEST_F(WorkPoolTest, ResetForgetsEverythingTaken)
{
    void* taken[10];
    for (void*& p : taken)
        p = WorkPoolAlloc(1000);
    WorkPoolFree(taken + 6, 4);  // records past the count are still written
    WorkPoolReset();
    EXPECT_EQ(pool().used, 0);
    EXPECT_EQ(pool().count, 0);
    // All ten records are checked, including those of the four blocks already given back.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(pool().blocks[i].pointer, nullptr) << i;
        EXPECT_EQ(pool().blocks[i].size, 0) << i;
    }
    EXPECT_EQ(pool().maxBlocks, 256);
}

}  // namespace
