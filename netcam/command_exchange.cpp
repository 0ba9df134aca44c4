#include "command_exchange.h"

#include <chrono>
#include <cstring>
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
        if (sent < 0 && !plan.receiveAfterFailedSend)
            continue;
        int length = udpEndpointReceive(guard.endpoint, reply.data(), plan.replyCapacity);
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

}  // namespace kestrom
