// Loopback addresses for simulated devices: each simulator takes its own
// 127.0.0.x so test programs can run in parallel with the device's fixed ports.
#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

namespace sim {

struct PortRequest {
    int type;       // SOCK_DGRAM or SOCK_STREAM
    uint16_t port;  // 0 for any free port
};

struct Reservation {
    std::string address;  // dotted text
    in_addr inet{};
    std::vector<int> fds;  // bound sockets, in the order asked for (streams not yet listening)
};

// Binds every requested port on one free 127.0.0.x (without address reuse,
// so two simulators never share one) and returns the sockets. Aborts the
// test program when no address is free.
Reservation reserveLoopback(const std::vector<PortRequest>& ports);

// Binds the requested ports on exactly this address; false when taken.
bool reserveAt(const std::string& address, const std::vector<PortRequest>& ports, Reservation* out);

void closeAll(Reservation& reservation);

sockaddr_in socketAddress(const std::string& address, uint16_t port);
std::string dotted(const sockaddr_in& address);

}  // namespace sim
