// The library's two network primitives over POSIX sockets: a UDP endpoint that
// talks to one device, and the connector for the device's TCP video stream.
// The layer gives the behaviour callers rely on: a receive waits at most the
// endpoint's time-out, a receive before the first send fails at once, and a
// datagram larger than the caller's buffer is an error, never cut short.
#pragma once

#include <netinet/in.h>

#include <cstdint>

// One datagram socket paired with the device it talks to. Only datagrams from
// the device's IPv4 address are delivered (any port: the peer follows it);
// a discovery endpoint accepts every sender.
struct UdpEndpoint {
    int socket = -1;
    int peerLength = sizeof(sockaddr_in);
    sockaddr_in peer{};       // where the next send goes
    in_addr deviceAddress{};  // the address given at opening
    int timeoutMs = 0;
    bool hasSent = false;  // the first send gives the socket its local port
    bool acceptAnySender = false;
};

namespace kestrom {

constexpr uint16_t kCommandPort = 50000;
constexpr uint16_t kSerialPort = 52100;
constexpr uint16_t kVideoTcpPort = 7060;
constexpr int kEndpointReceiveBuffer = 1 << 20;

// Strict dotted IPv4 parse ("a.b.c.d"); host names and other text fail.
bool parseIpv4(const char* text, in_addr* out);

}  // namespace kestrom

// Returns a new endpoint for the device at address:port, or null (with a
// diagnostic line) when the address is not IPv4 text or the socket cannot be
// set up. timeoutMs applies to sends and to each receive.
UdpEndpoint* udpEndpointOpen(const char* address, uint16_t port, int timeoutMs);
void udpEndpointClose(UdpEndpoint* endpoint);

// Lets the endpoint send to a broadcast address and accept replies from any
// sender (device discovery). False when the socket refuses the option.
bool udpEndpointAllowBroadcast(UdpEndpoint* endpoint);

// Sends one datagram to the current peer; the bytes sent or -1.
int udpEndpointSend(UdpEndpoint* endpoint, const void* bytes, int length);

// Waits up to the endpoint's time-out for one datagram from the device and
// returns its length; -1 on time-out, error, a datagram above capacity or an
// endpoint that has not sent yet. The sender becomes the peer.
int udpEndpointReceive(UdpEndpoint* endpoint, void* buffer, int capacity);

// The same with an explicit wait, so a thread can wait in short slices and
// still notice when it should stop.
enum class UdpReceiveStatus { Received, TimedOut, Failed };
UdpReceiveStatus udpEndpointReceiveWithin(UdpEndpoint* endpoint, void* buffer, int capacity, int waitMs, int* length);

// Connects to the device's video port 7060; the connected socket, or 0.
int tcpVideoConnect(const char* address);
void tcpVideoClose(int socket);
