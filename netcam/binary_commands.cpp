// Exports of the binary command family.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "binary_protocol.h"
#include "command_exchange.h"
#include "kestrom.h"
#include "wire.h"

using namespace kestrom;

namespace {

// Each timeout is handed to the endpoint when it opens and applies to every try, so a silent
// device costs roughly 3 * 300 = 900 ms for an ordinary command with three tries.
constexpr int kCommandTimeoutMs = 300;
constexpr int kDiscoveryTimeoutMs = 500;
constexpr int kUpdateTimeoutMs = 2000;
constexpr int kBlockReplyCapacity = 1500;
// 24 header bytes plus five 32-bit values make 44, the shortest reply KQ_SendQueryCameraValue
// accepts.
constexpr int kQueryReplyBytes = kBinaryHeaderBytes + 5 * 4;

// Port, reply capacity and flags keep the ExchangePlan defaults: a failed send moves straight on
// to the next try, and there is no pause after a miss.
ExchangePlan binaryPlan(int tries = 3, int timeoutMs = kCommandTimeoutMs)
{
    ExchangePlan plan;
    plan.tries = tries;
    plan.timeoutMs = timeoutMs;
    return plan;
}

// The provisioning and update commands wait for an answer even when the send
// reported a failure.
ExchangePlan persistentPlan(int timeoutMs = kCommandTimeoutMs)
{
    ExchangePlan plan = binaryPlan(3, timeoutMs);
    plan.receiveAfterFailedSend = true;
    return plan;
}

// Each call draws one new sequence number. The tries of one exchange resend these same bytes, so
// they all carry that number. The payload length is left at zero here because buildBinaryRequest
// sets it.
std::vector<uint8_t> request(uint16_t command, int32_t first = 0, int32_t second = 0,
                             const std::vector<uint8_t>& payload = {})
{
    BinaryHeader header;
    header.command = command;
    header.sequence = nextCommandSequence();
    header.value = first;
    header.second = second;
    return buildBinaryRequest(header, payload);
}

// CommandOnly accepts a reply whatever its magic is; the command must be equal in both modes.
enum class Match { MagicAndCommand, CommandOnly };

// Runs the exchange; onMatch sees each reply whose header matches the request.
template <typename OnMatch>
bool exchangeBinary(const char* ip, const ExchangePlan& plan, std::vector<uint8_t>& bytes, Match match, OnMatch onMatch)
{
    // The command is read back from the encoded request, at offset 2 behind the magic, so the
    // filter compares with what is really sent. The request must therefore hold a full header, and
    // it is read before runExchange wipes it.
    uint16_t command = wire::getU16(bytes.data() + 2);
    auto result = runExchange(ip, plan, bytes, [&](const uint8_t* reply, int length, const UdpEndpoint& endpoint) {
        BinaryHeader header;
        // The decode comes first because the header fields mean nothing for a datagram under 24
        // bytes. A mismatch uses up one try rather than ending the exchange. The sequence number
        // takes no part in the match.
        if (!decodeBinaryHeader(reply, length, &header) || header.command != command)
            return ReplyVerdict::NotMatching;
        if (match == Match::MagicAndCommand && header.magic != kBinaryMagic)
            return ReplyVerdict::NotMatching;
        // onMatch can still turn down a matching header, for example when the body is too short,
        // and the next try then follows.
        return onMatch(header, reply, length, endpoint);
    });
    return result == ExchangeResult::Accepted;
}

// Plain acknowledgement: any matching reply is success.
auto acknowledged = [](const BinaryHeader&, const uint8_t*, int, const UdpEndpoint&) { return ReplyVerdict::Accepted; };

// Returns the value field of the first matching reply, or -1 when no try brought one. A device
// that reports -1 looks the same to the caller as a failed exchange.
int sendBinaryGet(const char* ip, uint16_t command, int32_t first)
{
    auto bytes = request(command, first);
    int value = -1;
    exchangeBinary(ip, binaryPlan(), bytes, Match::MagicAndCommand,
                   [&](const BinaryHeader& header, const uint8_t*, int, const UdpEndpoint&) {
                       value = header.value;
                       return ReplyVerdict::Accepted;
                   });
    return value;
}

// The caller's buffer must have room for KQ_IMU_BUFFER_BYTES, since the reply decides how much up
// to that limit is written. Returns the number of bytes copied, or -1 with the buffer untouched.
int sendBinaryGetBlock(const char* ip, uint16_t command, unsigned char* buffer)
{
    if (buffer == nullptr)
        return -1;
    auto bytes = request(command);
    ExchangePlan plan = binaryPlan();
    plan.replyCapacity = kBlockReplyCapacity;
    int copied = -1;
    exchangeBinary(ip, plan, bytes, Match::MagicAndCommand,
                   [&](const BinaryHeader& header, const uint8_t* reply, int length, const UdpEndpoint&) {
                       uint32_t n = header.payloadLength;
                       // The announced length must fit both the caller's buffer and the bytes that
                       // arrived: a 100-byte datagram can back at most 76 payload bytes. The
                       // subtraction cannot go negative, because exchangeBinary has already
                       // rejected anything shorter than the header.
                       if (n == 0 || n > KQ_IMU_BUFFER_BYTES || n > static_cast<uint32_t>(length - kBinaryHeaderBytes))
                           return ReplyVerdict::NotMatching;
                       std::memcpy(buffer, reply + kBinaryHeaderBytes, n);
                       copied = static_cast<int>(n);
                       return ReplyVerdict::Accepted;
                   });
    return copied;
}

// Returns 1 once a matching reply arrives and 0 otherwise. The value field of the reply is not
// looked at, so 1 means acknowledged, not that the device reported a particular result.
int sendBinarySet(const char* ip, uint16_t command, int32_t first, int32_t second)
{
    auto bytes = request(command, first, second);
    return exchangeBinary(ip, binaryPlan(), bytes, Match::MagicAndCommand, acknowledged) ? 1 : 0;
}

// Control characters in texts from the caller are shown escaped, so a line
// on the standard output stays one line.
std::string printable(const std::string& text)
{
    std::string out;
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative, pass the
    // test below 0x20 and be escaped. This way UTF-8 text goes through unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            // Four characters and the terminator fill the array exactly; a line feed becomes \x0a.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Checks the texts, builds the payload, prints a line without the password and sends. A null
// staticIp means that no address field is sent, giving 1 + 2 * 32 = 65 payload bytes instead of
// 97. Returns 0 both for rejected input and for a missing acknowledgement.
int sendAccessPoint(const char* ip, int mode, const char* ssid, const char* password, const char* staticIp)
{
    if (ip == nullptr || ssid == nullptr || password == nullptr)
        return 0;
    // Reading up to 33 bytes, one more than the field holds, lets an overlong text be noticed: it
    // arrives with size 33 and the payload builder refuses it, where a limit of 32 would silently
    // cut it. strnlen also bounds the read if no terminator comes.
    std::string ssidText(ssid, strnlen(ssid, kApTextField + 1));
    std::string passwordText(password, strnlen(password, kApTextField + 1));
    std::string ipText;
    in_addr parsed{};
    if (staticIp != nullptr) {
        // The parsed address serves only as a validity check; the payload carries the text as the
        // caller wrote it.
        if (!parseIpv4(staticIp, &parsed))
            return 0;
        ipText = staticIp;
    }
    std::vector<uint8_t> payload;
    // An empty SSID is refused here, while an empty password is allowed and becomes 32 zero bytes.
    bool built = !ssidText.empty() &&
                 buildAccessPointPayload(mode, ssidText, passwordText, staticIp ? &ipText : nullptr, &payload);
    // Wiped before the result is tested, so the failure return leaves no readable password in this
    // string either.
    explicit_bzero(passwordText.data(), passwordText.size());
    if (!built)
        return 0;
    if (staticIp != nullptr)
        printf("set ap params: ssid=%s, ip=%s\n", printable(ssidText).c_str(), ipText.c_str());
    else
        printf("set ap params: ssid=%s\n", printable(ssidText).c_str());
    fflush(stdout);
    auto bytes = request(binary::kSetAccessPoint, 0, 0, payload);
    // request() copied the payload into bytes, so this copy is no longer needed. runExchange wipes
    // bytes itself when it returns.
    explicit_bzero(payload.data(), payload.size());
    return exchangeBinary(ip, persistentPlan(), bytes, Match::CommandOnly, acknowledged) ? 1 : 0;
}

// For commands that consist of the header alone, with both arguments zero. It waits for a reply
// even after a failed send and accepts any magic, as sendAccessPoint does.
int sendBareCommand(const char* ip, uint16_t command)
{
    auto bytes = request(command);
    return exchangeBinary(ip, persistentPlan(), bytes, Match::CommandOnly, acknowledged) ? 1 : 0;
}

}  // namespace

extern "C" {

KESTROM_API int KQ_SendSetChannel(const char* ip, int channel)
{
    return sendBinarySet(ip, binary::kSetChannel, channel, 0);
}

KESTROM_API int KQ_SendGetDeviceType(const char* ip)
{
    return sendBinaryGet(ip, binary::kGetDeviceType, 0);
}

KESTROM_API int KQ_SendSetDeviceType(const char* ip, int type)
{
    return sendBinarySet(ip, binary::kSetDeviceType, type, 0);
}

// The command is cut to its low 16 bits, the width of the header field: 0x11014 would be sent as
// 0x1014, which is kSetChannel.
KESTROM_API int KQ_SendSetDeviceValue(const char* ip, int command, int value)
{
    return sendBinarySet(ip, static_cast<uint16_t>(command), value, 0);
}

KESTROM_API int KQ_SendGetDeviceValue(const char* ip, int command)
{
    return sendBinaryGet(ip, static_cast<uint16_t>(command), 0);
}

KESTROM_API int KQ_SendSetAutoFocus(const char* ip, int value)
{
    return sendBinarySet(ip, binary::kSetAutoFocus, value, 0);
}

KESTROM_API int KQ_SendGetCameraValue(const char* ip, int identifier)
{
    return sendBinaryGet(ip, binary::kGetCameraValue, identifier);
}

// The identifier travels as the first argument and the new value as the second; the other setters
// here put their value first and leave the second at zero.
KESTROM_API int KQ_SendSetCameraValue(const char* ip, int identifier, int value)
{
    return sendBinarySet(ip, binary::kSetCameraValue, identifier, value);
}

KESTROM_API int KQ_SendGetIMUData(const char* ip, unsigned char* buffer)
{
    return sendBinaryGetBlock(ip, binary::kGetImuData, buffer);
}

KESTROM_API int KQ_SendSetWZPRLed(const char* ip, int on)
{
    // Only the lowest bit of on counts: 1 sends 0x1A01, while 0 and 2 both send 0x1A00.
    return sendBinarySet(ip, binary::kSwitch, 0x1A00 + (on & 1), 0);
}

KESTROM_API int KQ_SendSetWZPRFan(const char* ip, int on)
{
    // Same command as the LED switch, told apart by the base value: 1 sends 0x1B01.
    return sendBinarySet(ip, binary::kSwitch, 0x1B00 + (on & 1), 0);
}

// Unlike the getters built on sendBinaryGet, this returns 0 on failure and accepts a reply with
// any magic.
KESTROM_API int KQ_SendGetVersion(const char* ip)
{
    auto bytes = request(binary::kGetVersion);
    int version = 0;
    exchangeBinary(ip, binaryPlan(), bytes, Match::CommandOnly,
                   [&](const BinaryHeader& header, const uint8_t*, int, const UdpEndpoint&) {
                       version = header.value;
                       return ReplyVerdict::Accepted;
                   });
    return version;
}

// The ip may be a broadcast address, and the first reply with the right command wins. A non-null
// address must have room for INET_ADDRSTRLEN bytes; it receives the sender's dotted address and
// stays unwritten when nobody answers. Returns 0 in that case.
KESTROM_API int KQ_SendGetVersionWithIp(const char* ip, char* address)
{
    auto bytes = request(binary::kGetVersion);
    ExchangePlan plan = binaryPlan(3, kDiscoveryTimeoutMs);
    plan.broadcast = true;
    int version = 0;
    exchangeBinary(ip, plan, bytes, Match::CommandOnly,
                   [&](const BinaryHeader& header, const uint8_t*, int, const UdpEndpoint& endpoint) {
                       // Discovery cannot know its device beforehand: whoever answers is reported.
                       if (address != nullptr)
                           inet_ntop(AF_INET, &endpoint.peer.sin_addr, address, INET_ADDRSTRLEN);
                       version = header.value;
                       return ReplyVerdict::Accepted;
                   });
    return version;
}

// Makes a single try, so one lost or non-matching datagram already gives -1, but the caller waits
// for one timeout at most.
KESTROM_API int KQ_SendGetBattery(const char* ip)
{
    auto bytes = request(binary::kGetBattery);
    int level = -1;
    exchangeBinary(ip, binaryPlan(1), bytes, Match::MagicAndCommand,
                   [&](const BinaryHeader& header, const uint8_t*, int, const UdpEndpoint&) {
                       level = header.value;
                       return ReplyVerdict::Accepted;
                   });
    return level;
}

// Either pointer may be null when that figure is not wanted. Without a matching reply both targets
// keep their old contents, so the return value, 1 or -1, has to be checked first.
KESTROM_API int KQ_SendGetBattery2(const char* ip, int* level, int* charge)
{
    auto bytes = request(binary::kGetBattery);
    bool ok = exchangeBinary(ip, binaryPlan(1), bytes, Match::MagicAndCommand,
                             [&](const BinaryHeader& header, const uint8_t*, int, const UdpEndpoint&) {
                                 uint32_t word = static_cast<uint32_t>(header.second);
                                 if (level != nullptr)
                                     *level = header.value;
                                 // Bit 16 tells whether the low 16 bits hold a charge figure:
                                 // 0x10055 gives 85, while 0x00055 gives -1.
                                 if (charge != nullptr)
                                     *charge = (word & 0x10000) ? static_cast<int>(word & 0xffff) : -1;
                                 return ReplyVerdict::Accepted;
                             });
    return ok ? 1 : -1;
}

// A non-null values must have room for five ints. It is written only when a complete reply
// arrives; the return value is the header's value field, or 0 on failure.
KESTROM_API int KQ_SendQueryCameraValue(const char* ip, int identifier, int* values)
{
    auto bytes = request(binary::kQueryCameraValue, identifier);
    int value = 0;
    exchangeBinary(ip, binaryPlan(), bytes, Match::MagicAndCommand,
                   [&](const BinaryHeader& header, const uint8_t* reply, int length, const UdpEndpoint&) {
                       // Checked before the copy, because the last of the five values ends at byte
                       // 44 of the datagram.
                       if (length < kQueryReplyBytes)
                           return ReplyVerdict::NotMatching;
                       if (values != nullptr)
                           for (int i = 0; i < 5; ++i)
                               values[i] = wire::getI32(reply + kBinaryHeaderBytes + 4 * i);
                       value = header.value;
                       return ReplyVerdict::Accepted;
                   });
    return value;
}

KESTROM_API int KQ_SendK42Update(const char* ip, unsigned int serverIp, int port, const char* path)
{
    // The range is tested while port is still an int; after the cast to 16 bits, 65536 would pass
    // as 0. A null path must not reach the std::string parameter of buildUpdatePayload.
    if (ip == nullptr || path == nullptr || port < 1 || port > 0xffff)
        return 0;
    std::vector<uint8_t> payload;
    std::string url;
    if (!buildUpdatePayload(serverIp, static_cast<uint16_t>(port), path, &payload, &url))
        return 0;
    in_addr server{};
    // serverIp is already in network order, so it is stored without conversion.
    server.s_addr = serverIp;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &server, dotted, sizeof dotted);
    printf("ip %s, port %d, URL:%s\n", dotted, port, printable(url).c_str());
    // Flushed now so the line is out before the exchange, which can block for several seconds.
    fflush(stdout);
    auto bytes = request(binary::kUpdateFirmware, 0, 0, payload);
    // Success means that the device acknowledged the trigger; nothing here follows the update
    // itself.
    return exchangeBinary(ip, persistentPlan(kUpdateTimeoutMs), bytes, Match::CommandOnly, acknowledged) ? 1 : 0;
}

KESTROM_API int KQ_SendApParams(const char* ip, int mode, const char* ssid, const char* password)
{
    return sendAccessPoint(ip, mode, ssid, password, nullptr);
}

KESTROM_API int KQ_SendApParamsWithIp(const char* ip, int mode, const char* ssid, const char* password,
                                      const char* staticIp)
{
    // sendAccessPoint reads null as "no static address" and would send the shorter payload, so
    // null is refused here.
    if (staticIp == nullptr)
        return 0;
    return sendAccessPoint(ip, mode, ssid, password, staticIp);
}

KESTROM_API int KQ_SendClearApParams(const char* ip)
{
    return sendBareCommand(ip, binary::kClearAccessPoint);
}

KESTROM_API int KQ_SendSetEthernet(const char* ip)
{
    return sendBareCommand(ip, binary::kSetEthernet);
}

}  // extern "C"

KESTROM_API int KQ_SendSetAutoExposure(const char* ip, int value)
{
    return sendBinarySet(ip, binary::kSetAutoExposure, value, 0);
}
