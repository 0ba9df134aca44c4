// Process-wide state shared by both command families: the sequence counter
// and the last key-event counter seen per device. Both are safe to touch from
// several threads, although callers are expected to send one command at a time.
#pragma once

#include <netinet/in.h>

#include <cstdint>

namespace kestrom {

// The sequence number for the next exchange (1 for the first one).
uint32_t nextCommandSequence();

// Records the key-event counter a device reported and tells whether it is a
// new event: the first report of a device only primes its entry. Devices are
// told apart by their whole address.
bool keyCounterChanged(in_addr device, int counter);

}  // namespace kestrom
