// One command exchange with a device: open an endpoint, send the request and
// wait for a matching reply, for a fixed number of tries. Every way out closes
// the endpoint and wipes the request (it may carry a Wi-Fi password).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "socket_layer.h"

namespace kestrom {

enum class ReplyVerdict {
    NotMatching,  // ignored: pause if the plan says so, then the next try
    Accepted,     // the exchange succeeds
    Refused,      // a matching reply that ends the exchange as a failure
};

struct ExchangePlan {
    uint16_t port = kCommandPort;
    int tries = 3;
    int timeoutMs = 300;
    bool pauseAfterMiss = false;          // 10 ms after a missing or non-matching reply
    bool receiveAfterFailedSend = false;  // otherwise a failed send goes to the next try
    bool broadcast = false;               // discovery: broadcast allowed, any sender answers
    int replyCapacity = 1024;
};

// The handler sees only the bytes of the datagram just received.
using ReplyHandler = std::function<ReplyVerdict(const uint8_t* reply, int length, const UdpEndpoint& endpoint)>;

enum class ExchangeResult { Accepted, Failed };

ExchangeResult runExchange(const char* address, const ExchangePlan& plan, std::vector<uint8_t>& request,
                           const ReplyHandler& onReply);

// ---- Command state ----
// Process-wide state shared by both command families: the sequence counter
// and the last key-event counter seen per device. Both are safe to touch from
// several threads, although callers are expected to send one command at a time.

// The sequence number for the next exchange (1 for the first one).
uint32_t nextCommandSequence();

// Records the key-event counter a device reported and tells whether it is a
// new event: the first report of a device only primes its entry. Devices are
// told apart by their whole address.
bool keyCounterChanged(in_addr device, int counter);

}  // namespace kestrom
