// Fetching from a preview session the way a caller does, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device_protocol.h"

struct PreviewSession;

namespace sim {

struct Fetched {
    Bytes data;
    uint64_t stamp = 0;
    int type = 0;
};

// Everything waiting now.
std::vector<Fetched> drainFrames(PreviewSession* session);

// Fetches until `count` frames came or timeoutMs passed; what arrived.
std::vector<Fetched> fetchFrames(PreviewSession* session, size_t count, int timeoutMs);

// Polls until the session's connected flag equals `want`; false on time-out.
bool waitConnected(PreviewSession* session, bool want, int timeoutMs);

// Releases a session at the end of a scope.
struct SessionDeleter {
    void operator()(PreviewSession* session) const;
};
using SessionPtr = std::unique_ptr<PreviewSession, SessionDeleter>;

}  // namespace sim
