// Exports of the tagged-text command family.
#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "command_exchange.h"
#include "kestrom.h"
#include "tagged_protocol.h"
#include "wire.h"

using namespace kestrom;

namespace {

constexpr int kTaggedTimeoutMs = 300;
constexpr int kKeyPollTimeoutMs = 200;
// The limit is in bytes and holds for both texts that sendWifiText sends, the SSID and the
// password.
constexpr int kMaxWifiText = 32;

ExchangePlan taggedPlan(int tries, int timeoutMs, bool pause)
{
    ExchangePlan plan;
    plan.tries = tries;
    plan.timeoutMs = timeoutMs;
    plan.pauseAfterMiss = pause;
    return plan;
}

// Sends one tagged request and hands each reply with the request's command
// code to onMatch; other replies do not count.
template <typename OnMatch>
bool exchangeTagged(const char* ip, const ExchangePlan& plan, std::vector<uint8_t>& request, uint16_t command,
                    OnMatch onMatch)
{
    // Replies are matched by command code alone; TaggedReply carries no sequence number. A
    // datagram without the RETCMD header and a reply to another command both come out as
    // NotMatching.
    auto result = runExchange(ip, plan, request, [&](const uint8_t* bytes, int length, const UdpEndpoint&) {
        // The reply's payload points into the received datagram, so onMatch must copy or parse
        // what it needs before it returns.
        TaggedReply reply;
        if (!parseTaggedReply(bytes, length, &reply) || reply.command != command)
            return ReplyVerdict::NotMatching;
        return onMatch(reply);
    });
    // A refusal and a missing answer both end as false here, so the exports report either one as
    // plain failure.
    return result == ExchangeResult::Accepted;
}

// Any reply that carries the command code counts as success; its payload is not looked at. payload
// may be null when length is 0, because buildTaggedRequest then never reads it.
int sendTaggedSet(const char* ip, uint16_t command, const uint8_t* payload, uint16_t length, const ExchangePlan& plan)
{
    auto request = buildTaggedRequest(nextCommandSequence(), command, payload, length);
    return exchangeTagged(ip, plan, request, command, [](const TaggedReply&) { return ReplyVerdict::Accepted; }) ? 1
                                                                                                                 : 0;
}

// SSID and password go without a terminator; their length is in the header.
int sendWifiText(const char* ip, uint16_t command, const char* text, size_t minLength, int tries)
{
    // Must come first, because strnlen reads through the pointer.
    if (ip == nullptr || text == nullptr)
        return 0;
    // Scanning one byte past the limit is enough to tell 32 from too long: a 32-byte text gives 32
    // and passes, a 50-byte text gives 33 and is refused before anything is sent.
    size_t length = strnlen(text, kMaxWifiText + 1);
    if (length < minLength || length > kMaxWifiText)
        return 0;
    return sendTaggedSet(ip, command, reinterpret_cast<const uint8_t*>(text), static_cast<uint16_t>(length),
                         taggedPlan(tries, kTaggedTimeoutMs, true));
}

const uint8_t kFourZeros[4] = {0, 0, 0, 0};

}  // namespace

extern "C" {

KESTROM_API int KQ_SendSetSSID(const char* ip, const char* ssid)
{
    return sendWifiText(ip, tagged::kSetSsid, ssid, 1, 4);
}

// Accepts 8 to 32 bytes, so an empty password cannot be set here; KQ_SendClearPass has its own
// command for removing it.
KESTROM_API int KQ_SendSetPassword(const char* ip, const char* password)
{
    return sendWifiText(ip, tagged::kSetPassword, password, 8, 3);
}

KESTROM_API int KQ_SendClearPass(const char* ip)
{
    return sendTaggedSet(ip, tagged::kClearPassword, nullptr, 0, taggedPlan(3, kTaggedTimeoutMs, true));
}

KESTROM_API int KQ_SendReboot(const char* ip)
{
    return sendTaggedSet(ip, tagged::kReboot, nullptr, 0, taggedPlan(3, kTaggedTimeoutMs, true));
}

KESTROM_API int KQ_SendSetResolution(const char* ip, int width, int height)
{
    // Checked before the casts to 16 bits below, which would turn a width of 65536 into 0.
    if (width < 1 || width > 0xffff || height < 1 || height > 0xffff)
        return 0;
    uint8_t payload[5];
    wire::putU16(payload, static_cast<uint16_t>(width));
    wire::putU16(payload + 2, static_cast<uint16_t>(height));
    // Fixed at 30; the caller has no say in this byte.
    payload[4] = 30;
    return sendTaggedSet(ip, tagged::kSetResolution, payload, sizeof payload, taggedPlan(3, kTaggedTimeoutMs, true));
}

// Returns a table the caller owns, or null when no usable list arrived or memory ran out. The
// memory comes from calloc, so it is released with free, not delete.
KESTROM_API ResolutionTable* KQ_SendGetResolution(const char* ip)
{
    auto request = buildTaggedRequest(nextCommandSequence(), tagged::kGetResolution, nullptr, 0);
    ResolutionTable parsed;
    bool ok = exchangeTagged(ip, taggedPlan(3, kTaggedTimeoutMs, true), request, tagged::kGetResolution,
                             [&](const TaggedReply& reply) {
                                 // A list with no entries counts as no reply.
                                 if (reply.available < 1 || reply.payload[0] == 0)
                                     return ReplyVerdict::NotMatching;
                                 // Parsed inside the callback, while the datagram is still there.
                                 // A nonzero count byte is enough for acceptance, so the table can
                                 // still have count 0 when every listed entry has width 0.
                                 parseResolutionList(reply, &parsed);
                                 return ReplyVerdict::Accepted;
                             });
    if (!ok)
        return nullptr;
    auto* table = static_cast<ResolutionTable*>(std::calloc(1, sizeof(ResolutionTable)));
    if (table != nullptr)
        *table = parsed;
    return table;
}

// Meant to be polled: one try per call, and a key is returned only when keyCounterChanged reports
// a change for this device. A result of 0 covers a bad address, no answer, no change and a key
// byte of 0 alike.
KESTROM_API int KQ_SendGetKeyStatus(const char* ip)
{
    in_addr device{};
    if (!parseIpv4(ip, &device))
        return 0;
    auto request = buildTaggedRequest(nextCommandSequence(), tagged::kKeyStatus, kFourZeros, 4);
    int key = 0;
    bool fresh = false;
    bool answered = exchangeTagged(ip, taggedPlan(1, kKeyPollTimeoutMs, true), request, tagged::kKeyStatus,
                                   [&](const TaggedReply& reply) {
                                       // Byte 3 is read below, so all four bytes must have
                                       // arrived.
                                       if (reply.available < 4)
                                           return ReplyVerdict::NotMatching;
                                       key = reply.payload[0];
                                       // For a payload of 2, 0, 0, 7 the key is 2 and the counter
                                       // passed on is 7.
                                       fresh = keyCounterChanged(device, reply.payload[3]);
                                       return ReplyVerdict::Accepted;
                                   });
    if (answered && fresh)
        return key;
    // An answer without a new key may come back quickly; the short sleep keeps a caller that polls
    // in a loop from sending requests back to back.
    if (answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}

// The block must have room for 31 ints: the record count, then six records of five fields, as
// parseCameraParams writes them.
KESTROM_API int KQ_SendGetCameraParams(const char* ip, int* block)
{
    if (block == nullptr)
        return 0;
    auto request = buildTaggedRequest(nextCommandSequence(), tagged::kGetCameraParams, nullptr, 0);
    request.insert(request.end(), 5, 0);  // the device expects these five bytes despite length 0
    return exchangeTagged(ip, taggedPlan(3, kTaggedTimeoutMs, false), request, tagged::kGetCameraParams,
                          [&](const TaggedReply& reply) {
                              // A header announcing no payload is taken as the device's refusal. A
                              // reply that announces one but holds fewer than 120 bytes is merely
                              // NotMatching.
                              if (reply.payloadLength == 0)
                                  return ReplyVerdict::Refused;
                              return parseCameraParams(reply, block) ? ReplyVerdict::Accepted
                                                                     : ReplyVerdict::NotMatching;
                          })
               ? 1
               : 0;
}

KESTROM_API int KQ_SendSetCameraParams(const char* ip, int p0, int p1, int p2, int p3, int p4, int p5)
{
    const int values[6] = {p0, p1, p2, p3, p4, p5};
    uint8_t payload[24];
    // Each value takes four bytes, so p3 starts at offset 12 and the six fill all 24. The cast
    // keeps the bits of negative values, and no range is checked.
    for (int i = 0; i < 6; ++i)
        wire::putU32(payload + 4 * i, static_cast<uint32_t>(values[i]));
    return sendTaggedSet(ip, tagged::kSetCameraParams, payload, sizeof payload, taggedPlan(3, kTaggedTimeoutMs, false));
}

// Unlike the other settings this is tried only once, so a single lost datagram makes it return 0.
KESTROM_API int KQ_SendResetCameraParams(const char* ip)
{
    return sendTaggedSet(ip, tagged::kResetCameraParams, kFourZeros, 4, taggedPlan(1, kTaggedTimeoutMs, false));
}

}  // extern "C"
