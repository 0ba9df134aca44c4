// The frame queue and the session's hand-over rules: capacity, order, the
// discard rule that keeps the caller near the newest picture, and the rate.
#include <gtest/gtest.h>

#include "frame_queue.h"
#include "preview_probe.h"
#include "preview_session.h"

namespace {

// Builds a one-byte frame whose tag identifies it later. The caller owns it until a push succeeds;
// a refused push leaves it with the caller.
FrameItem* frame(int type, uint8_t tag)
{
    FrameItem* item = frameItemCreate(1);
    item->type = type;
    item->length = 1;
    item->data[0] = tag;
    return item;
}

// Empties the session's queue while collecting tags in order, so consecutive cases can share one
// session without leftovers.
std::vector<uint8_t> tags(PreviewSession* session)
{
    std::vector<uint8_t> out;
    for (const auto& f : sim::drainFrames(session))
        out.push_back(f.data.at(0));
    return out;
}

TEST(FrameQueue, KeepsOrderAndRefusesBeyondCapacity)
{
    FrameQueue* queue = frameQueueCreate(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(frameQueuePush(queue, frame(1, static_cast<uint8_t>(i))));
    FrameItem* extra = frame(1, 99);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(frameQueuePush(queue, extra));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("the queue items is too many(max:10)"), std::string::npos);
    // The refused frame never entered the queue, so frameQueueDestroy would not release it.
    frameItemFree(extra);
    EXPECT_EQ(frameQueueCount(queue), 10);
    for (int i = 0; i < 3; ++i) {
        FrameItem* item = frameQueuePop(queue);
        EXPECT_EQ(item->data[0], i);
        frameItemFree(item);
    }
    EXPECT_TRUE(frameQueueHasItems(queue));
    frameQueueDestroy(queue, frameItemFree);  // frees the seven left (the sanitizer build checks)
    EXPECT_EQ(frameQueuePop(nullptr), nullptr);
    EXPECT_FALSE(frameQueueHasItems(nullptr));
}

// The session is created but not started, so its queue holds just what enqueue() puts there.
struct HandOver : testing::Test {
    sim::SessionPtr session{previewSessionCreate("127.0.0.1")};
    void enqueue(int type, uint8_t tag) { session->enqueueFrame(frame(type, tag)); }
};

TEST_F(HandOver, NewFrameReplacesMoreThanTwoWaitingUnlessType3)
{
    struct Case {
        int waiting;
        int newType;
        std::vector<uint8_t> expected;
    } cases[] = {
        {2, 1, {0, 1, 9}},  // two behind: kept
        {3, 1, {9}},        // three behind: only the newest
        {3, 4, {9}},
        {3, 3, {0, 1, 2, 9}},  // type 3 is appended
    };
    for (const Case& c : cases) {
        // Filling with type 1 is safe up to three: tag 2 arrives with two waiting, which is not
        // more than two, so nothing is discarded until tag 9 comes.
        for (int i = 0; i < c.waiting; ++i)
            enqueue(1, static_cast<uint8_t>(i));
        enqueue(c.newType, 9);
        EXPECT_EQ(tags(session.get()), c.expected) << c.waiting << " waiting, type " << c.newType;
    }
}

TEST_F(HandOver, EleventhType3FrameIsRefusedAndFreed)
{
    // Type 3 is needed to reach ten; with type 1 the fourth frame would already discard the three
    // before it.
    for (int i = 0; i < 10; ++i)
        enqueue(3, static_cast<uint8_t>(i));
    testing::internal::CaptureStdout();
    enqueue(3, 10);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("too many(max:10)"), std::string::npos);
    const auto got = tags(session.get());
    ASSERT_EQ(got.size(), 10u);
    // Tag 9 at the end shows that the full queue turned away the newcomer, tag 10, and did not
    // drop an older frame to fit it.
    EXPECT_EQ(got.back(), 9);
}

TEST_F(HandOver, FirstFrameClosesTheRateWindowWithZero)
{
    // A value no measurement gives, so the 0 checked below must have been stored by the first
    // frame.
    session->measuredFps = -1;
    testing::internal::CaptureStdout();
    enqueue(1, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("=====> video frameRate 0"), std::string::npos) << out;
    EXPECT_EQ(session->measuredFps.load(), 0);
    // Within the new window nothing is reported.
    testing::internal::CaptureStdout();
    enqueue(1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("frameRate"), std::string::npos);
}

}  // namespace
