// The tagged-text command family against the simulated camera.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "kestrom.h"
#include "parallel.h"
#include "sim_camera.h"
#include "single_try.h"

namespace {

using sim::Bytes;

// The request the device got. A single-try command may have been asked
// again (single_try.h); each ask carries the same command and payload.
sim::TaggedRequest sentRequest(const sim::SimCamera& camera)
{
    // A local list, so the first, last and loop reads below all see the same set of requests.
    auto commands = camera.commands();
    sim::TaggedRequest request;
    // ADD_FAILURE records the failure without leaving the function, which an ASSERT could not do
    // here because the function returns a value. The early return keeps back() from being called
    // on an empty list.
    if (commands.empty()) {
        ADD_FAILURE() << "no request reached the device";
        return request;
    }
    EXPECT_TRUE(sim::readTagged(commands.back(), &request));
    // The sequence number is left out of the comparison, since it grows with each request and so
    // differs between repeated asks.
    for (const Bytes& command : commands) {
        sim::TaggedRequest earlier;
        EXPECT_TRUE(sim::readTagged(command, &earlier));
        EXPECT_EQ(earlier.command, request.command);
        EXPECT_EQ(earlier.payload, request.payload);
        EXPECT_EQ(command.size(), commands.back().size());
    }
    return request;
}

// Low byte first: 1920 is 0x0780 and becomes 80 07.
Bytes le16(uint16_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// The cast keeps the two's-complement bits of negative values, so -2 becomes FE FF FF FF.
Bytes le32s(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        sim::appendLe32(out, static_cast<uint32_t>(v));
    return out;
}

// Wraps one reply as the list a responder has to return. A delay of 0 and the camera's own address
// are the normal case.
std::vector<sim::Answer> answer(Bytes bytes, bool fromOther = false, int delayMs = 0)
{
    std::vector<sim::Answer> answers(1);
    answers[0].bytes = std::move(bytes);
    answers[0].fromOtherAddress = fromOther;
    answers[0].delayMs = delayMs;
    return answers;
}

// The header's length is checked apart from the payload size because the two can differ: the
// request for camera parameters announces 0 yet carries five bytes.
struct SetCase {
    const char* name;
    std::function<int(const char*)> call;
    uint16_t command;
    Bytes payload;  // bytes after the 14-byte header
    uint16_t lengthField;
};

TEST(TaggedCommands, SetStyleRequestsOnTheWire)
{
    // Captured by reference in the first case, so it must outlive the loop below. 32 characters is
    // the longest name accepted; 33 are refused in a later test.
    const std::string ssid32(32, 's');
    // In the resolution case 1920 is 0x0780 and 1080 is 0x0438, both low byte first, followed by a
    // fifth byte of 30 that the caller does not pass. The eight-character password is the shortest
    // accepted, as seven are refused.
    const SetCase cases[] = {
        {"ssid", [&](const char* ip) { return KQ_SendSetSSID(ip, ssid32.c_str()); }, 1, Bytes(32, 's'), 32},
        {"password", [](const char* ip) { return KQ_SendSetPassword(ip, "secret12"); }, 2,
         Bytes{'s', 'e', 'c', 'r', 'e', 't', '1', '2'}, 8},
        {"clear password", KQ_SendClearPass, 3, {}, 0},
        {"reboot", KQ_SendReboot, 4, {}, 0},
        {"resolution", [](const char* ip) { return KQ_SendSetResolution(ip, 1920, 1080); }, 8,
         Bytes{0x80, 0x07, 0x38, 0x04, 30}, 5},
        {"camera params", [](const char* ip) { return KQ_SendSetCameraParams(ip, 1, -2, 3, 4, 5, 600); }, 0x2b,
         le32s({1, -2, 3, 4, 5, 600}), 24},
        {"reset camera params", KQ_SendResetCameraParams, 0x2c, {0, 0, 0, 0}, 4},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera for each case, so its command list holds this case's requests alone and
        // sentRequest can demand that they all agree.
        sim::SimCamera camera;
        // Only the parameter reset is limited to one try, but the wrapper does no harm to the
        // others: it stops at the first result other than 0.
        EXPECT_EQ(sim::answered([&] { return c.call(camera.ip()); }, 0), 1);
        auto request = sentRequest(camera);
        EXPECT_EQ(camera.commands()[0].size(), 14 + c.payload.size());
        EXPECT_EQ(request.command, c.command);
        EXPECT_EQ(request.length, c.lengthField);
        EXPECT_EQ(request.payload, c.payload);
    }
}

TEST(TaggedCommands, WifiTextsReachTheDevice)
{
    sim::SimCamera camera;
    EXPECT_EQ(KQ_SendSetSSID(camera.ip(), "Classroom 4"), 1);
    EXPECT_EQ(KQ_SendSetPassword(camera.ip(), "chalk-and-board"), 1);
    // Looks at what the device stored, so the texts have made the whole trip and were not merely
    // laid out correctly in the request.
    camera.withDevice([](sim::DeviceModel& d) {
        EXPECT_EQ(d.ssid, "Classroom 4");
        EXPECT_EQ(d.password, "chalk-and-board");
    });
}

// The refused calls stand between two accepted reboots. Two commands with adjacent sequence
// numbers show that a refusal neither sends a datagram nor uses up a number.
TEST(TaggedCommands, SequenceGrowsByOneAndRefusedArgumentsSendNothing)
{
    sim::SimCamera camera;
    const std::string ssid33(33, 's'), password33(33, 'p');
    ASSERT_EQ(KQ_SendReboot(camera.ip()), 1);
    EXPECT_EQ(KQ_SendSetSSID(camera.ip(), ""), 0);
    EXPECT_EQ(KQ_SendSetSSID(camera.ip(), ssid33.c_str()), 0);
    EXPECT_EQ(KQ_SendSetSSID(camera.ip(), nullptr), 0);
    EXPECT_EQ(KQ_SendSetPassword(camera.ip(), "seven77"), 0);
    EXPECT_EQ(KQ_SendSetPassword(camera.ip(), password33.c_str()), 0);
    EXPECT_EQ(KQ_SendSetResolution(camera.ip(), 0, 1080), 0);
    // One more than a 16-bit field can hold; cut to 16 bits it would go out as width 0.
    EXPECT_EQ(KQ_SendSetResolution(camera.ip(), 65536, 1080), 0);
    EXPECT_EQ(KQ_SendSetResolution(camera.ip(), 1920, -1), 0);
    EXPECT_EQ(KQ_SendGetCameraParams(camera.ip(), nullptr), 0);
    ASSERT_EQ(KQ_SendReboot(camera.ip()), 1);
    auto commands = camera.commands();
    ASSERT_EQ(commands.size(), 2u);
    sim::TaggedRequest first, second;
    ASSERT_TRUE(sim::readTagged(commands[0], &first));
    ASSERT_TRUE(sim::readTagged(commands[1], &second));
    EXPECT_EQ(second.sequence, first.sequence + 1);
}

// A host name is not looked up. Failure shows as 0 from the int calls and as a null pointer from
// the resolution query.
TEST(TaggedCommands, NonIpv4AddressFailsWithoutTraffic)
{
    EXPECT_EQ(KQ_SendReboot("camera.local"), 0);
    EXPECT_EQ(KQ_SendGetResolution("camera.local"), nullptr);
    EXPECT_EQ(KQ_SendGetKeyStatus("camera.local"), 0);
    EXPECT_EQ(KQ_SendSetSSID(nullptr, "x"), 0);
}

// Here count is what the library should report, not what the device announces. An empty printed
// text means the output is not compared.
struct ResolutionCase {
    const char* name;
    Bytes payload;
    int count;
    std::vector<int> widthBySlot;  // expected widths of the first slots
    std::string printed;
};

// Five bytes for each entry: width and height low byte first, then the frame rate. 1920, 1080, 30
// gives 80 07 38 04 1E.
Bytes entry(int w, int h, int fps)
{
    Bytes e = le16(static_cast<uint16_t>(w));
    Bytes hb = le16(static_cast<uint16_t>(h));
    e.insert(e.end(), hb.begin(), hb.end());
    e.push_back(static_cast<uint8_t>(fps));
    return e;
}

// The announced count is independent of the entries given, so a case can promise five and deliver
// two and a half.
Bytes list(int count, const std::vector<Bytes>& entries)
{
    Bytes out{static_cast<uint8_t>(count)};
    for (const Bytes& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

TEST(TaggedCommands, ResolutionListKeepsPositionsAndStaysInBounds)
{
    std::vector<Bytes> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(entry(100 + i, 50, 15));
    // The reported count covers usable entries, not the highest slot: in the first case it is 1
    // although the entry sits in slot 1. In the third, five are announced, but the 12 bytes after
    // the count hold two whole entries and two spare bytes, so 2 is reported. In the last, four of
    // an entry's five bytes are not enough, even though its width and height are complete.
    const ResolutionCase cases[] = {
        {"zero-width entry keeps its slot",
         list(2, {entry(0, 0, 0), entry(1920, 1080, 30)}),
         1,
         {0, 1920},
         "1 width=1920 height=1080 fps=30\n"},
        {"more entries than slots", list(40, forty), 32, {100, 101}, ""},
        {"count larger than the datagram",
         list(5, {entry(640, 480, 25), entry(800, 600, 25), Bytes{0x20, 0x03}}),
         2,
         {640, 800, 0},
         "0 width=640 height=480 fps=25\n1 width=800 height=600 fps=25\n"},
        {"last entry one byte short",
         list(2, {entry(640, 480, 25), Bytes{0x20, 0x03, 0x58, 0x02}}),
         1,
         {640, 0},
         "0 width=640 height=480 fps=25\n"},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimCamera camera;
        // The responder captures its own copy by value and so does not depend on the case table.
        Bytes payload = c.payload;
        camera.setResponder(
            [payload](const Bytes&, sim::DeviceModel&) { return answer(sim::taggedReply(9, payload)); });
        testing::internal::CaptureStdout();
        ResolutionTable* table = KQ_SendGetResolution(camera.ip());
        // The capture ends before the ASSERT below, which may leave the test early and would
        // otherwise leave stdout redirected.
        std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->count, c.count);
        // An expected 0 after the last good entry shows that a partly received one left nothing
        // behind in its slot.
        for (size_t i = 0; i < c.widthBySlot.size(); ++i)
            EXPECT_EQ(table->entries[i].width, c.widthBySlot[i]) << i;
        if (!c.printed.empty()) {
            EXPECT_EQ(printed, c.printed);
        }
        // The table belongs to the caller, who releases it with free, not delete.
        free(table);
    }
    sim::SimCamera camera;  // the device model's own list
    ResolutionTable* table = KQ_SendGetResolution(camera.ip());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(table->entries[1].width, 1280);
    EXPECT_EQ(table->entries[1].height, 720);
    EXPECT_EQ(table->entries[1].frameRate, 30);
    EXPECT_EQ(table->entries[31].width, 0);
    free(table);
    // 388 is 4 + 32 * 12. A changed size would break callers built against the old layout.
    EXPECT_EQ(sizeof(ResolutionTable), 388u);
}

// A well-formed reply with no entries does not end the call: all three tries are used, just as
// with a silent device.
TEST(TaggedCommands, EmptyResolutionListCountsAsNoReply)
{
    sim::SimCamera camera;
    camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::taggedReply(9, {0})); });
    EXPECT_EQ(KQ_SendGetResolution(camera.ip()), nullptr);
    EXPECT_EQ(camera.commandCount(3u), 3u);
}

TEST(TaggedCommands, KeyPollReportsOnlyNewEventsPerDevice)
{
    sim::SimCamera first;
    // The dot is kept, so an address ending in .5 gives "127.0.1" + ".5" for the second camera.
    std::string lastOctet = first.address().substr(first.address().rfind('.'));
    sim::SimCamera second(sim::SimOptions{"127.0.1" + lastOctet, {}});  // same last octet, another device
    // The counter, not the key code, marks a new event: the first camera reports key 7 only once
    // its counter goes from 1 to 2, though the code was 7 all along.
    auto press = [](sim::SimCamera& camera, int key, int counter) {
        camera.withDevice([&](sim::DeviceModel& d) {
            d.keyCode = key;
            d.keyCounter = counter;
        });
    };
    press(first, 7, 1);
    press(second, 9, 1);
    // Polls expected to give 0 are not wrapped in answered, which takes 0 for a failure and would
    // ask five times.
    EXPECT_EQ(KQ_SendGetKeyStatus(first.ip()), 0);  // the first reply only primes
    EXPECT_EQ(KQ_SendGetKeyStatus(second.ip()), 0);
    EXPECT_EQ(KQ_SendGetKeyStatus(first.ip()), 0);  // same counter: no new event
    press(first, 7, 2);
    EXPECT_EQ(sim::answered([&] { return KQ_SendGetKeyStatus(first.ip()); }, 0), 7);
    EXPECT_EQ(KQ_SendGetKeyStatus(second.ip()), 0);  // the other device's state is its own
    press(second, 9, 2);
    EXPECT_EQ(sim::answered([&] { return KQ_SendGetKeyStatus(second.ip()); }, 0), 9);
    EXPECT_EQ(KQ_SendGetKeyStatus(first.ip()), 0);
    auto request = first.commands().back();
    sim::TaggedRequest poll;
    ASSERT_TRUE(sim::readTagged(request, &poll));
    EXPECT_EQ(poll.command, 0x90);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(poll.payload, (Bytes{0, 0, 0, 0}));
}

TEST(TaggedCommands, KeyPollIgnoresATruncatedReply)
{
    sim::SimCamera camera;
    camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::taggedReply(0x90, {5, 0})); });
    EXPECT_EQ(KQ_SendGetKeyStatus(camera.ip()), 0);
    // The key poll has a single try, and an unusable reply does not earn it a second one.
    EXPECT_EQ(camera.commandCount(1u), 1u);
}

TEST(TaggedCommands, CameraParamsAreMappedFromTheDeviceRecords)
{
    sim::SimCamera camera;
    camera.withDevice([](sim::DeviceModel& d) {
        // Each value names its field by the tens and its record by the units, so any mix-up shows:
        // 42 can only be the fourth field of record 2.
        for (int k = 0; k < 6; ++k)
            d.cameraParams[k] = {10 + k, 20 + k, 30 + k, 40 + k, 50 + k};
    });
    int block[KQ_CAMERA_PARAM_WORDS] = {};
    ASSERT_EQ(KQ_SendGetCameraParams(camera.ip(), block), 1);
    EXPECT_EQ(block[0], 6);
    for (int k = 0; k < 6; ++k) {
        // Word 0 is the record count and each record takes five words, so record 5 fills words 26
        // to 30. The output order takes the device's fields 4, 0, 1, 3, 2.
        const int* f = block + 1 + 5 * k;
        EXPECT_EQ(f[0], 50 + k);
        EXPECT_EQ(f[1], 10 + k);
        EXPECT_EQ(f[2], 20 + k);
        EXPECT_EQ(f[3], 40 + k);
        EXPECT_EQ(f[4], 30 + k);
    }
    // The request carries length 0 and five zero bytes the device expects.
    Bytes sent = camera.commands().at(0);
    EXPECT_EQ(sent.size(), 19u);
    EXPECT_EQ(sim::readLe16(&sent[12]), 0);
}

TEST(TaggedCommands, CameraParamsRefusedOrShortReplies)
{
    int block[KQ_CAMERA_PARAM_WORDS];
    {
        sim::SimCamera camera;  // a device with nothing to report answers with length 0
        camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::taggedReply(0x2a)); });
        // A reply of length 0 is a valid refusal: the call fails at once, without the further
        // tries a damaged reply causes.
        EXPECT_EQ(KQ_SendGetCameraParams(camera.ip(), block), 0);
        EXPECT_EQ(camera.commandCount(1u), 1u);
    }
    {
        // Regression: a short reply after a full one must not hand out the
        // earlier reply's records.
        sim::SimCamera camera;
        camera.withDevice([](sim::DeviceModel& d) { d.cameraParams[5] = {1, 2, 3, 4, 5}; });
        ASSERT_EQ(KQ_SendGetCameraParams(camera.ip(), block), 1);
        camera.setResponder([](const Bytes&, sim::DeviceModel&) {
            // Announces 120 bytes, which is six records of five 4-byte values, but carries only
            // the 20 bytes of one record.
            return answer(sim::taggedReplyWithLength(0x2a, 120, le32s({9, 9, 9, 9, 9})));
        });
        // A value neither reply contains, so the checks on the first and last words show that a
        // failed call leaves the caller's block untouched.
        std::fill(std::begin(block), std::end(block), -7);
        EXPECT_EQ(KQ_SendGetCameraParams(camera.ip(), block), 0);
        EXPECT_EQ(block[0], -7);
        EXPECT_EQ(block[30], -7);
        // One request from the successful call and three tries from the failed one.
        EXPECT_EQ(camera.commandCount(4u), 4u);
    }
}

// The exports signal failure differently, by 0 or by a null pointer, so each case turns its own
// into a bool.
struct SilentCase {
    const char* name;
    std::function<bool(const char*)> failed;  // true when the export reported failure
    size_t tries;
};

TEST(TaggedCommands, SilentDeviceGetsEveryTryThenFailure)
{
    // Shared by reference with the jobs, which is sound because just one case writes to it.
    int block[KQ_CAMERA_PARAM_WORDS];
    const std::vector<SilentCase> cases = {
        {"ssid", [](const char* ip) { return KQ_SendSetSSID(ip, "net") == 0; }, 4},
        {"password", [](const char* ip) { return KQ_SendSetPassword(ip, "password") == 0; }, 3},
        {"clear password", [](const char* ip) { return KQ_SendClearPass(ip) == 0; }, 3},
        {"reboot", [](const char* ip) { return KQ_SendReboot(ip) == 0; }, 3},
        {"set resolution", [](const char* ip) { return KQ_SendSetResolution(ip, 640, 480) == 0; }, 3},
        {"get resolution", [](const char* ip) { return KQ_SendGetResolution(ip) == nullptr; }, 3},
        {"key poll", [](const char* ip) { return KQ_SendGetKeyStatus(ip) == 0; }, 1},
        {"get camera params", [&](const char* ip) { return KQ_SendGetCameraParams(ip, block) == 0; }, 3},
        {"set camera params", [](const char* ip) { return KQ_SendSetCameraParams(ip, 1, 2, 3, 4, 5, 6) == 0; }, 3},
        {"reset camera params", [](const char* ip) { return KQ_SendResetCameraParams(ip) == 0; }, 1},
    };
    std::vector<std::unique_ptr<sim::SimCamera>> cameras;
    std::vector<std::function<void()>> jobs;
    // Sized once, as atomics cannot be moved when a vector grows. A plain vector<bool> packs its
    // elements into shared bytes, and parallel writes to them would race.
    std::vector<std::atomic<bool>> failed(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        cameras.push_back(std::make_unique<sim::SimCamera>());
        cameras.back()->stayQuiet();
        // The index is captured by value because the loop changes it before the job runs. The
        // vectors are captured by reference and must not change while the jobs run.
        jobs.push_back([&, i] { failed[i] = cases[i].failed(cameras[i]->ip()); });
    }
    // Each call has to sit out its time-outs, so running them side by side keeps the test short.
    sim::runInParallel(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(failed[i]);
        EXPECT_EQ(cameras[i]->commandCount(cases[i].tries), cases[i].tries);
    }
}

struct BadReplyCase {
    const char* name;
    std::vector<sim::Answer> answers;
};

TEST(TaggedCommands, BadRepliesDoNotCount)
{
    // 4 is the reboot command, so this reply would be accepted but for the one byte changed below.
    // The other cases likewise each spoil one thing.
    Bytes wrongTag = sim::taggedReply(4);
    wrongTag[5] = 'X';
    Bytes oversized = sim::taggedReply(4, Bytes(1100, 0));
    Bytes truncated = sim::taggedReply(4);
    truncated.resize(12);
    const std::vector<BadReplyCase> cases = {
        {"wrong tag", answer(wrongTag)},
        {"other command", answer(sim::taggedReply(3))},
        {"truncated header", answer(truncated)},
        {"oversized", answer(oversized)},
        {"from another host", answer(sim::taggedReply(4), true)},
        {"binary reply", answer(sim::binaryReply(4))},
    };
    std::vector<std::unique_ptr<sim::SimCamera>> cameras;
    std::vector<std::function<void()>> jobs;
    // The start value -1 is no result the call gives in these tests, so a job that never ran
    // cannot pass for a failure. Each job writes its own element, which needs no lock.
    std::vector<int> results(cases.size(), -1);
    for (size_t i = 0; i < cases.size(); ++i) {
        cameras.push_back(std::make_unique<sim::SimCamera>());
        auto answers = cases[i].answers;
        cameras.back()->setResponder([answers](const Bytes&, sim::DeviceModel&) { return answers; });
        jobs.push_back([&, i] { results[i] = KQ_SendReboot(cameras[i]->ip()); });
    }
    sim::runInParallel(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i], 0);
        // Three requests show that the bad reply was passed over and the tries ran on, instead of
        // the call giving up at once.
        EXPECT_EQ(cameras[i]->commandCount(3u), 3u);
    }
}

TEST(TaggedCommands, LateReplyIsTakenByTheNextTry)
{
    // Replies are not matched by sequence: an answer to the first try that
    // arrives during the second try's wait still counts.
    sim::SimCamera camera;
    // The delay must be longer than one try's wait and shorter than two. Shorter, the first try
    // would succeed; longer, the second would miss the reply too.
    camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::taggedReply(4), false, 450); });
    EXPECT_EQ(KQ_SendReboot(camera.ip()), 1);
    EXPECT_EQ(camera.commandCount(2u), 2u);
}

}  // namespace
