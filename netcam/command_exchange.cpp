/*
 * Runs the send-and-wait loop behind each device command and keeps the state that outlives a
 * single exchange. The request is sent again unchanged on each try, and the caller's handler
 * decides whether a received datagram ends the loop. Two guards release the endpoint and wipe the
 * request on every return path. The sequence and key counters live in one process-wide object.
 */
#include "command_exchange.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace kestrom {

namespace {

constexpr auto kMissPause = std::chrono::milliseconds(10);

struct EndpointGuard {
    UdpEndpoint* endpoint;
    ~EndpointGuard() { udpEndpointClose(endpoint); }
};

struct WipeGuard {
    std::vector<uint8_t>& bytes;
    ~WipeGuard()
    {
        if (!bytes.empty())
            explicit_bzero(bytes.data(), bytes.size());
    }
};

}  // namespace

ExchangeResult runExchange(const char* address, const ExchangePlan& plan, std::vector<uint8_t>& request,
                           const ReplyHandler& onReply)
{
    // Set up before the endpoint is opened, so the request is wiped even if opening fails. The
    // caller cannot reuse its bytes for a second exchange.
    WipeGuard wipe{request};
    EndpointGuard guard{udpEndpointOpen(address, plan.port, plan.timeoutMs)};
    if (guard.endpoint == nullptr)
        return ExchangeResult::Failed;
    if (plan.broadcast && !udpEndpointAllowBroadcast(guard.endpoint))
        return ExchangeResult::Failed;

    // A fresh buffer per exchange: a short reply never shows bytes of an earlier one.
    std::vector<uint8_t> reply(static_cast<size_t>(plan.replyCapacity));
    for (int attempt = 0; attempt < plan.tries; ++attempt) {
        int sent = udpEndpointSend(guard.endpoint, request.data(), static_cast<int>(request.size()));
        // This continue also skips the pause at the end of the loop.
        if (sent < 0 && !plan.receiveAfterFailedSend)
            continue;
        int length = udpEndpointReceive(guard.endpoint, reply.data(), plan.replyCapacity);
        // A length of 0 is an empty datagram and still goes to the handler; only negative lengths
        // count as a miss.
        if (length >= 0) {
            ReplyVerdict verdict = onReply(reply.data(), length, *guard.endpoint);
            if (verdict == ReplyVerdict::Accepted)
                return ExchangeResult::Accepted;
            if (verdict == ReplyVerdict::Refused)
                return ExchangeResult::Failed;
        }
        if (plan.pauseAfterMiss)
            std::this_thread::sleep_for(kMissPause);
    }
    return ExchangeResult::Failed;
}

// ---- Command state (shared by both command families) ----

namespace {

struct CommandState {
    std::atomic<uint32_t> sequence{0};
    std::mutex keyLock;
    std::map<uint32_t, int> keyCounters;  // by device address; absent = no reply seen yet
};

CommandState& state()
{
    static CommandState instance;
    return instance;
}

}  // namespace

uint32_t nextCommandSequence()
{
    // fetch_add returns the old value, hence the + 1. Relaxed order is enough because only the
    // number itself must be distinct, until it wraps after 2^32 calls.
    return state().sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool keyCounterChanged(in_addr device, int counter)
{
    CommandState& s = state();
    std::lock_guard<std::mutex> lock(s.keyLock);
    // emplace leaves an existing entry alone, so entry still shows the previous counter. Reports
    // of 7, 7, 8 return false, false, true.
    auto [entry, inserted] = s.keyCounters.emplace(device.s_addr, counter);
    if (inserted)
        return false;
    if (entry->second == counter)
        return false;
    entry->second = counter;
    return true;
}

}  // namespace kestrom
