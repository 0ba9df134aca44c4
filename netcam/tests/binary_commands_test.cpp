// The binary command family against the simulated camera.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "kestrom.h"
#include "parallel.h"
#include "sim_camera.h"
#include "single_try.h"

namespace {

using sim::Bytes;

// Wraps one datagram as the simulated camera's whole response. With fromOther set it is sent from
// a second address, which tests whether a command checks who replied.
std::vector<sim::Answer> answer(Bytes bytes, bool fromOther = false)
{
    std::vector<sim::Answer> answers(1);
    answers[0].bytes = std::move(bytes);
    answers[0].fromOtherAddress = fromOther;
    return answers;
}

// Decodes the newest request the camera received. When none arrived, or it cannot be decoded, the
// test is marked failed but goes on with a default request, so the caller's own checks still run.
sim::BinaryRequest lastRequest(const sim::SimCamera& camera)
{
    auto commands = camera.commands();
    sim::BinaryRequest request;
    EXPECT_FALSE(commands.empty());
    if (!commands.empty()) {
        EXPECT_TRUE(sim::readBinary(commands.back(), &request));
    }
    return request;
}

// One row per set command: the call to make and the header words expected on the wire. The
// parameters are signed so that a value such as -9 must come back unchanged.
struct SetCase {
    const char* name;
    std::function<int(const char*)> call;
    uint16_t command;
    int32_t first, second;
};

// Checks that each set call turns its arguments into the right command word and parameters, and
// that one answered request is enough.
TEST(BinaryCommands, SetStyleRequestsOnTheWire)
{
    // LED and fan share command 0x1066 and differ in the high byte of the first word, 0x1A or
    // 0x1B. They treat other values differently: LED 3 counts as on and gives 0x1A01, while fan 2
    // counts as off and gives 0x1B00.
    const SetCase cases[] = {
        {"channel", [](const char* ip) { return KQ_SendSetChannel(ip, 6); }, 0x1014, 6, 0},
        {"device type", [](const char* ip) { return KQ_SendSetDeviceType(ip, 7); }, 0x1021, 7, 0},
        {"device value", [](const char* ip) { return KQ_SendSetDeviceValue(ip, 0x3000, -9); }, 0x3000, -9, 0},
        {"auto focus", [](const char* ip) { return KQ_SendSetAutoFocus(ip, 1); }, 0x24, 1, 0},
        {"auto exposure", [](const char* ip) { return KQ_SendSetAutoExposure(ip, 2); }, 0x27, 2, 0},
        {"camera value", [](const char* ip) { return KQ_SendSetCameraValue(ip, 4, 99); }, 0x2e, 4, 99},
        {"led on=3", [](const char* ip) { return KQ_SendSetWZPRLed(ip, 3); }, 0x1066, 0x1A01, 0},
        {"led off", [](const char* ip) { return KQ_SendSetWZPRLed(ip, 0); }, 0x1066, 0x1A00, 0},
        {"fan on=2", [](const char* ip) { return KQ_SendSetWZPRFan(ip, 2); }, 0x1066, 0x1B00, 0},
        {"fan on", [](const char* ip) { return KQ_SendSetWZPRFan(ip, 1); }, 0x1066, 0x1B01, 0},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera for each row, so that a request count of 1 shows there was no retry and
        // nothing left from an earlier row.
        sim::SimCamera camera;
        EXPECT_EQ(c.call(camera.ip()), 1);
        ASSERT_EQ(camera.commands().size(), 1u);
        EXPECT_EQ(camera.commands()[0].size(), 24u);
        auto r = lastRequest(camera);
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.second, c.second);
        EXPECT_EQ(r.length, 0u);
    }
}

TEST(BinaryCommands, GetStyleRepliesGiveTheDeviceValue)
{
    sim::SimCamera camera;
    camera.withDevice([](sim::DeviceModel& d) {
        d.deviceType = 12;
        d.deviceValues[0x3001] = 4711;
        d.cameraValues[5] = -40;
        d.version = 0x030201;
        d.batteryLevel = 64;
    });
    EXPECT_EQ(KQ_SendGetDeviceType(camera.ip()), 12);
    EXPECT_EQ(KQ_SendGetDeviceValue(camera.ip(), 0x3001), 4711);
    EXPECT_EQ(KQ_SendGetCameraValue(camera.ip(), 5), -40);
    EXPECT_EQ(lastRequest(camera).first, 5);
    EXPECT_EQ(KQ_SendGetVersion(camera.ip()), 0x030201);
    // Starts at the four exchanges already made above. The battery query has a single try, so it
    // goes through sim::answered, which gets this counter too.
    int exchanges = 4;
    EXPECT_EQ(sim::answered([&] { return KQ_SendGetBattery(camera.ip()); }, -1, &exchanges), 64);
    // One sequence number per exchange: the last request carries the first's
    // plus the exchanges made since.
    auto commands = camera.commands();
    // At least as many requests as exchanges, not exactly as many, since a repeated try adds a
    // request without starting a new exchange.
    ASSERT_GE(commands.size(), size_t(exchanges));
    sim::BinaryRequest a, b;
    ASSERT_TRUE(sim::readBinary(commands.front(), &a));
    ASSERT_TRUE(sim::readBinary(commands.back(), &b));
    EXPECT_EQ(b.command, 0x1017);
    // If the battery query needs one exchange, the total is 5 and the last sequence number is the
    // first plus 4.
    EXPECT_EQ(b.sequence, a.sequence + uint32_t(exchanges - 1));
}

TEST(BinaryCommands, DeviceValueMinusOneLooksLikeNoAnswer)
{
    sim::SimCamera camera;
    camera.withDevice([](sim::DeviceModel& d) { d.deviceValues[0x3002] = -1; });
    EXPECT_EQ(KQ_SendGetDeviceValue(camera.ip(), 0x3002), -1);
    // The result alone cannot tell a stored -1 from silence, but the request count can: a real
    // answer stops after one try, whereas silence would use three.
    EXPECT_EQ(camera.commandCount(1u), 1u);
}

TEST(BinaryCommands, BatteryChargeStateNeedsItsFlag)
{
    struct Case {
        int word, charge;
    } cases[] = {{0x10000 | 80, 80}, {80, -1}, {0x30000 | 0xffff, 0xffff}};
    // Bit 16 marks the charge as present and the low 16 bits hold it. 0x10050 gives 80, a plain 80
    // lacks the flag and gives -1, and 0x3ffff gives 0xffff, so bit 17 does not leak into the
    // value.
    for (const Case& c : cases) {
        sim::SimCamera camera;
        camera.withDevice([&](sim::DeviceModel& d) {
            d.batteryLevel = 55;
            d.batteryWord = c.word;
        });
        // Both start at 0, a value no row expects, so the checks below show that the call wrote
        // them, including the -1 for a missing charge.
        int level = 0, charge = 0;
        EXPECT_EQ(sim::answered([&] { return KQ_SendGetBattery2(camera.ip(), &level, &charge); }, -1), 1);
        EXPECT_EQ(level, 55);
        EXPECT_EQ(charge, c.charge) << std::hex << c.word;
    }
}

// The return value and the output array come from different parts of the reply: 77 from the header
// and the five words from the payload. Negative words check that the sign survives the copy.
TEST(BinaryCommands, QueryCameraValueCopiesFiveWords)
{
    sim::SimCamera camera;
    camera.withDevice([](sim::DeviceModel& d) {
        d.cameraValues[3] = 77;
        d.queryWords = {1, -2, 3, -4, 5};
    });
    int words[5] = {};
    EXPECT_EQ(KQ_SendQueryCameraValue(camera.ip(), 3, words), 77);
    EXPECT_EQ(lastRequest(camera).first, 3);
    EXPECT_EQ(std::vector<int>(words, words + 5), (std::vector<int>{1, -2, 3, -4, 5}));

    // A reply without the five words never reads past what arrived.
    camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::binaryReply(0x2f, 77)); });
    // The reply now has the right command and a value of 77 but no payload. The call must give its
    // failure result 0 instead of 77 and leave the caller's array as it was.
    int untouched[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(KQ_SendQueryCameraValue(camera.ip(), 3, untouched), 0);
    EXPECT_EQ(untouched[0], 9);
}

TEST(BinaryCommands, ImuBlockIsCopiedWhenItsLengthIsSound)
{
    sim::SimCamera camera;
    unsigned char buffer[KQ_IMU_BUFFER_BYTES];
    EXPECT_EQ(KQ_SendGetIMUData(camera.ip(), buffer), 6);
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{1, 2, 3, 4, 5, 6}));

    // The largest block a 1500-byte reply can carry.
    camera.withDevice([](sim::DeviceModel& d) { d.imu = Bytes(1476, 0xab); });
    // 1500 bytes minus the 24-byte header leave 1476 for the block. The result is the number of
    // bytes copied, so the caller knows how much of the buffer is valid.
    EXPECT_EQ(KQ_SendGetIMUData(camera.ip(), buffer), 1476);
    EXPECT_EQ(buffer[1475], 0xab);
    EXPECT_EQ(KQ_SendGetIMUData(camera.ip(), nullptr), -1);
}

// Overwrites the length field at bytes 12 to 15, lowest byte first, without touching the payload,
// so the header can claim more than was sent. For example, 1500 becomes DC 05 00 00. The reply
// must have at least 16 bytes.
Bytes withLengthField(Bytes reply, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        reply[12 + i] = static_cast<uint8_t>(length >> (8 * i));
    return reply;
}

struct BadReplyCase {
    const char* name;
    Bytes reply;
    bool fromOther = false;
};

// Each reply breaks one rule for IMU data. A rejected reply must count as no answer at all, so the
// call goes on to its third try and then returns -1.
TEST(BinaryCommands, BadImuRepliesDoNotCount)
{
    Bytes wrongMagic = sim::binaryReply(0x1065, 0, 0, Bytes(5, 1), 0x1234);
    Bytes truncated = sim::binaryReply(0x1065);
    truncated.resize(20);
    // The limits are tested one step beyond: a payload of 1477 makes a datagram of 1501 bytes, a
    // length of 10 stands over only 5 bytes, and a 20-byte reply is shorter than the 24-byte
    // header.
    const std::vector<BadReplyCase> cases = {
        {"empty payload", sim::binaryReply(0x1065)},
        {"length field of 1500", withLengthField(sim::binaryReply(0x1065, 0, 0, Bytes(1476, 1)), 1500)},
        {"oversized datagram", sim::binaryReply(0x1065, 0, 0, Bytes(1477, 1))},
        {"length past the datagram", withLengthField(sim::binaryReply(0x1065, 0, 0, Bytes(5, 1)), 10)},
        {"wrong magic", wrongMagic},
        {"short header", truncated},
        {"other command", sim::binaryReply(0x1064, 0, 0, Bytes(5, 1))},
        {"from another host", sim::binaryReply(0x1065, 0, 0, Bytes(5, 1)), true},
    };
    std::vector<std::unique_ptr<sim::SimCamera>> cameras;
    std::vector<std::function<void()>> jobs;
    // Sized before the jobs start, so each job writes its own element and the vector does not move
    // while they run.
    std::vector<int> results(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        cameras.push_back(std::make_unique<sim::SimCamera>());
        auto reply = answer(cases[i].reply, cases[i].fromOther);
        // The responder keeps its own copy of the reply, because the local variable is gone when
        // the jobs run after the loop.
        cameras.back()->setResponder([reply](const Bytes&, sim::DeviceModel&) { return reply; });
        // The index is captured by value, since each job has to keep the number of its own case;
        // the vectors are captured by reference and outlive the jobs. The jobs run in parallel
        // because each one waits through three unanswered tries.
        jobs.push_back([&, i] {
            unsigned char buffer[KQ_IMU_BUFFER_BYTES];
            results[i] = KQ_SendGetIMUData(cameras[i]->ip(), buffer);
        });
    }
    sim::runInParallel(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i], -1);
        EXPECT_EQ(cameras[i]->commandCount(3u), 3u);
    }
}

// Commands differ in how strictly they match a reply. Gets and sets need the right command and
// magic, the version query ignores the magic but still wants a full header from the address it
// asked, and provisioning ignores the magic as well.
TEST(BinaryCommands, MatchingRulesForGetSetAndVersion)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool fromOther;
        int get, set, version;  // expected results of a get, a set and the version query
    };
    // A get reports failure as -1, a set and the version query as 0. Since the reply is always a
    // version reply, the first two columns stay at failure, and only the version column shows
    // which rule decided.
    const Case cases[] = {
        {"any magic for the version", sim::binaryReply(0x1002, 33, 0, {}, 0x1234), false, -1, 0, 33},
        {"proper magic", sim::binaryReply(0x1002, 33), false, -1, 0, 33},
        {"short header", Bytes(20, 0), false, -1, 0, 0},
        {"from another host", sim::binaryReply(0x1002, 33), true, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimCamera camera;
        Bytes reply = c.reply;
        bool fromOther = c.fromOther;
        // The camera answers every request with this one version reply, so the
        // get and the set never see their own command.
        camera.setResponder([=](const Bytes&, sim::DeviceModel&) { return answer(reply, fromOther); });
        EXPECT_EQ(KQ_SendGetDeviceType(camera.ip()), c.get);
        EXPECT_EQ(KQ_SendSetDeviceType(camera.ip(), 1), c.set);
        EXPECT_EQ(KQ_SendGetVersion(camera.ip()), c.version);
    }
    sim::SimCamera camera;  // a get or set reply needs the magic as well as the command
    // Echoes the request's own command with a wrong magic and the value 5, so only the magic can
    // cause a rejection. If it were ignored, the gets would return 5 rather than -1.
    camera.setResponder([](const Bytes& request, sim::DeviceModel&) {
        return answer(sim::binaryReply(sim::readLe16(&request[2]), 5, 0, {}, 0x1234));
    });
    EXPECT_EQ(KQ_SendGetDeviceType(camera.ip()), -1);
    EXPECT_EQ(KQ_SendSetChannel(camera.ip(), 1), 0);
    EXPECT_EQ(KQ_SendGetBattery(camera.ip()), -1);
    EXPECT_EQ(KQ_SendClearApParams(camera.ip()), 1);  // provisioning matches the command alone
    // Three tries each for the rejected get and set, one for the battery query, which does not
    // retry, and one for the provisioning command, which accepts the first reply: 8 requests in
    // all.
    EXPECT_EQ(camera.commandCount(3u + 3u + 1u + 1u), 3u + 3u + 1u + 1u);
}

TEST(BinaryCommands, VersionDiscoveryReportsWhoAnswered)
{
    sim::SimCamera camera;
    camera.withDevice([](sim::DeviceModel& d) { d.version = 0x0305; });
    // 16 bytes hold the longest dotted IPv4 address, 15 characters, and its terminator.
    char address[16] = {};
    EXPECT_EQ(KQ_SendGetVersionWithIp(camera.ip(), address), 0x0305);
    EXPECT_EQ(std::string(address), camera.address());

    // Discovery accepts any device: here another host answers.
    camera.setResponder([](const Bytes&, sim::DeviceModel&) { return answer(sim::binaryReply(0x1002, 9), true); });
    // Cleared so that the address left by the first query cannot satisfy the next check.
    std::memset(address, 0, sizeof address);
    EXPECT_EQ(KQ_SendGetVersionWithIp(camera.ip(), address), 9);
    EXPECT_EQ(std::string(address), camera.otherAddress());
}

TEST(BinaryCommands, FirmwareUpdateNamesTheServerUrl)
{
    sim::SimCamera camera;
    // inet_addr gives the address in network byte order, so its bytes lie in memory as 192, 168,
    // 1, 10. The payload has to carry them in that order, while the port after them is
    // little-endian.
    unsigned int server = inet_addr("192.168.1.10");
    testing::internal::CaptureStdout();
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 8080, "fw/k42.bin"), 1);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "ip 192.168.1.10, port 8080, URL:url://192.168.1.10/fw/k42.bin\n");
    ASSERT_EQ(camera.commands().size(), 1u);
    Bytes sent = camera.commands()[0];
    // 24 bytes of header and 134 of payload: 4 for the address, 2 for the port and 128 for the URL
    // text. The port travels only in its own field and does not appear in the URL.
    ASSERT_EQ(sent.size(), 158u);
    auto r = lastRequest(camera);
    EXPECT_EQ(r.command, 0x1051);
    EXPECT_EQ(r.length, 134u);
    EXPECT_EQ(Bytes(sent.begin() + 24, sent.begin() + 28), (Bytes{192, 168, 1, 10}));
    EXPECT_EQ(sim::readLe16(&sent[28]), 8080);
    EXPECT_EQ(sim::fieldText(&sent[30], 128), "url://192.168.1.10/fw/k42.bin");
    EXPECT_EQ(sent.back(), 0);
}

TEST(BinaryCommands, FirmwareUpdateRefusesWhatCannotBeSentWhole)
{
    sim::SimCamera camera;
    unsigned int server = inet_addr("10.0.0.1");
    const std::string prefix = "url://10.0.0.1/";
    // The 128-byte URL field needs room for a terminator, so 127 characters is the most. The
    // prefix has 15, leaving 112 for a path that fits and 113 for one that is just too long.
    std::string fits(127 - prefix.size(), 'p'), tooLong(128 - prefix.size(), 'p');
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 80, tooLong.c_str()), 0);
    // The port has to fit a 16-bit field and may not be 0, so the values on both sides of 1 to
    // 65535 are refused.
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 0, "fw"), 0);
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 65536, "fw"), 0);
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 80, nullptr), 0);
    // Checked before the valid call below, so it proves that the refusals sent nothing at all, not
    // even a shortened URL.
    EXPECT_TRUE(camera.commands().empty());
    testing::internal::CaptureStdout();
    EXPECT_EQ(KQ_SendK42Update(camera.ip(), server, 80, fits.c_str()), 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(camera.commands().size(), 1u);
    EXPECT_EQ(sim::fieldText(&camera.commands()[0][30], 128), prefix + fits);
}

TEST(BinaryCommands, AccessPointPayloadAndNoPasswordPrinted)
{
    sim::SimCamera camera;
    const std::string ssid32(32, 'S');
    testing::internal::CaptureStdout();
    // The first number goes into a single byte, so 0x1ff arrives as 0xff. The 32-character name
    // fills its field exactly, which leaves no room for a terminator and is still accepted.
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 0x1ff, ssid32.c_str(), "hunter22"), 1);
    EXPECT_EQ(KQ_SendApParamsWithIp(camera.ip(), 2, "Lab", "hunter22", "192.168.4.1"), 1);
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 1, "Open", ""), 1);  // an open access point
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(ssid32), std::string::npos);
    EXPECT_NE(printed.find("Lab"), std::string::npos);
    EXPECT_NE(printed.find("192.168.4.1"), std::string::npos);
    EXPECT_EQ(printed.find("hunter22"), std::string::npos);

    auto commands = camera.commands();
    ASSERT_EQ(commands.size(), 3u);
    const Bytes& plain = commands[0];
    ASSERT_EQ(plain.size(), 89u);
    EXPECT_EQ(sim::readLe16(&plain[2]), 0x1010);
    // 1 + 32 + 32 = 65 bytes of payload. The variant with an address appends a third 32-byte field
    // at offset 89, giving 97 bytes and a datagram of 121.
    EXPECT_EQ(sim::readLe32(&plain[12]), 65);
    EXPECT_EQ(plain[24], 0xff);
    EXPECT_EQ(std::string(plain.begin() + 25, plain.begin() + 57), ssid32);  // fills the field, no terminator
    EXPECT_EQ(sim::fieldText(&plain[57], 32), "hunter22");
    const Bytes& withIp = commands[1];
    ASSERT_EQ(withIp.size(), 121u);
    EXPECT_EQ(sim::readLe32(&withIp[12]), 97);
    EXPECT_EQ(withIp[24], 2);
    EXPECT_EQ(sim::fieldText(&withIp[25], 32), "Lab");
    EXPECT_EQ(sim::fieldText(&withIp[89], 32), "192.168.4.1");
}

// Texts that are too long are refused, not cut, because a shortened name or password would set the
// camera up for another network. An empty name is refused too, although an empty password is
// allowed for an open access point.
TEST(BinaryCommands, AccessPointRefusesTextsThatDoNotFit)
{
    sim::SimCamera camera;
    const std::string long33(33, 'x');
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 1, long33.c_str(), "password"), 0);
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 1, "ssid", long33.c_str()), 0);
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 1, "", "password"), 0);
    EXPECT_EQ(KQ_SendApParams(camera.ip(), 1, nullptr, "password"), 0);
    EXPECT_EQ(KQ_SendApParamsWithIp(camera.ip(), 1, "ssid", "password", "192.168.4"), 0);
    EXPECT_EQ(KQ_SendApParamsWithIp(camera.ip(), 1, "ssid", "password", nullptr), 0);
    EXPECT_TRUE(camera.commands().empty());
}

// These commands consist of their header alone. Both go to one camera, so the list of received
// commands also shows their order.
TEST(BinaryCommands, BareProvisioningCommands)
{
    sim::SimCamera camera;
    EXPECT_EQ(KQ_SendClearApParams(camera.ip()), 1);
    EXPECT_EQ(KQ_SendSetEthernet(camera.ip()), 1);
    auto commands = camera.commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].size(), 24u);
    EXPECT_EQ(sim::readLe16(&commands[0][2]), 0x1011);
    EXPECT_EQ(sim::readLe16(&commands[1][2]), 0x1012);
}

// Addresses must be written as dotted IPv4; a host name, an empty string and a null pointer are
// turned down. Each command then gives the same failure result as for a silent camera, so callers
// need just one check.
TEST(BinaryCommands, NonIpv4AddressFailsWithItsFailureResult)
{
    char address[16];
    int level, charge, words[5];
    EXPECT_EQ(KQ_SendGetDeviceType("camera.local"), -1);
    EXPECT_EQ(KQ_SendSetChannel("camera.local", 1), 0);
    EXPECT_EQ(KQ_SendGetVersion("camera.local"), 0);
    EXPECT_EQ(KQ_SendGetVersionWithIp("camera.local", address), 0);
    EXPECT_EQ(KQ_SendGetBattery2(nullptr, &level, &charge), -1);
    EXPECT_EQ(KQ_SendQueryCameraValue("", 1, words), 0);
}

struct SilentCase {
    const char* name;
    // Makes the call and compares it with that command's own failure value, because -1 means
    // failure for some commands and 0 for others. Calls with output arguments can also check here
    // that these stayed unchanged.
    std::function<bool(const char*)> failed;
    // Requests expected before the call gives up: 3 for most commands, but 1 for the two battery
    // queries.
    size_t tries;
};

TEST(BinaryCommands, SilentDeviceGetsEveryTryThenFailure)
{
    const std::vector<SilentCase> cases = {
        {"set channel", [](const char* ip) { return KQ_SendSetChannel(ip, 1) == 0; }, 3},
        {"get device type", [](const char* ip) { return KQ_SendGetDeviceType(ip) == -1; }, 3},
        {"set device type", [](const char* ip) { return KQ_SendSetDeviceType(ip, 1) == 0; }, 3},
        {"set device value", [](const char* ip) { return KQ_SendSetDeviceValue(ip, 0x3000, 1) == 0; }, 3},
        {"get device value", [](const char* ip) { return KQ_SendGetDeviceValue(ip, 0x3000) == -1; }, 3},
        {"auto focus", [](const char* ip) { return KQ_SendSetAutoFocus(ip, 1) == 0; }, 3},
        {"auto exposure", [](const char* ip) { return KQ_SendSetAutoExposure(ip, 1) == 0; }, 3},
        {"get camera value", [](const char* ip) { return KQ_SendGetCameraValue(ip, 1) == -1; }, 3},
        {"set camera value", [](const char* ip) { return KQ_SendSetCameraValue(ip, 1, 2) == 0; }, 3},
        {"imu",
         [](const char* ip) {
             unsigned char b[KQ_IMU_BUFFER_BYTES];
             return KQ_SendGetIMUData(ip, b) == -1;
         },
         3},
        {"led", [](const char* ip) { return KQ_SendSetWZPRLed(ip, 1) == 0; }, 3},
        {"fan", [](const char* ip) { return KQ_SendSetWZPRFan(ip, 1) == 0; }, 3},
        {"version", [](const char* ip) { return KQ_SendGetVersion(ip) == 0; }, 3},
        {"battery", [](const char* ip) { return KQ_SendGetBattery(ip) == -1; }, 1},
        {"battery2",
         [](const char* ip) {
             int level = 5, charge = 5;
             return KQ_SendGetBattery2(ip, &level, &charge) == -1 && level == 5 && charge == 5;
         },
         1},
        {"query camera value",
         [](const char* ip) {
             int w[5];
             return KQ_SendQueryCameraValue(ip, 1, w) == 0;
         },
         3},
        {"firmware update", [](const char* ip) { return KQ_SendK42Update(ip, inet_addr("10.0.0.1"), 80, "f") == 0; },
         3},
        {"ap", [](const char* ip) { return KQ_SendApParams(ip, 1, "s", "password") == 0; }, 3},
        {"ap with ip", [](const char* ip) { return KQ_SendApParamsWithIp(ip, 1, "s", "password", "10.0.0.2") == 0; },
         3},
        {"clear ap", [](const char* ip) { return KQ_SendClearApParams(ip) == 0; }, 3},
        {"ethernet", [](const char* ip) { return KQ_SendSetEthernet(ip) == 0; }, 3},
        {"version discovery",
         [](const char* ip) {
             char a[16] = "unchanged";
             return KQ_SendGetVersionWithIp(ip, a) == 0 && std::string(a) == "unchanged";
         },
         3},
    };
    std::vector<std::unique_ptr<sim::SimCamera>> cameras;
    std::vector<std::function<void()>> jobs;
    // Atomics instead of vector<bool>, which packs several flags into one word, so parallel jobs
    // writing neighbouring flags would race. Atomics cannot be copied, hence the vector gets its
    // full size here.
    std::vector<std::atomic<bool>> failed(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        cameras.push_back(std::make_unique<sim::SimCamera>());
        cameras.back()->stayQuiet();
        jobs.push_back([&, i] { failed[i] = cases[i].failed(cameras[i]->ip()); });
    }
    // Some of these commands print, and the capture redirects standard output for the whole
    // process. It is therefore set once around all jobs and not inside them, where captures would
    // overlap.
    testing::internal::CaptureStdout();
    sim::runInParallel(jobs);
    testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(failed[i]);
        // Exactly the listed number: fewer would mean that a call gave up early, more that it went
        // on sending after its last try.
        EXPECT_EQ(cameras[i]->commandCount(cases[i].tries), cases[i].tries);
    }
}

}  // namespace
