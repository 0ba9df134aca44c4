/*
 * Hands out sequence numbers and detects changed key counters from one object created on first
 * use. The sequence is a lone atomic, while the counter map needs its mutex because lookup and
 * update must happen as one step.
 */
#include "command_state.h"

#include <atomic>
#include <map>
#include <mutex>

namespace kestrom {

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
    return state().sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool keyCounterChanged(in_addr device, int counter)
{
    CommandState& s = state();
    std::lock_guard<std::mutex> lock(s.keyLock);
    auto [entry, inserted] = s.keyCounters.emplace(device.s_addr, counter);
    if (inserted)
        return false;
    if (entry->second == counter)
        return false;
    // Any difference counts as an event, including a counter that went down.
    entry->second = counter;
    return true;
}

}  // namespace kestrom
