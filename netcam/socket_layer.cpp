/*
 * Opens, uses and closes the IPv4 sockets that talk to the device: UDP endpoints with one current
 * peer, and a TCP connection for video. An endpoint must send before it can receive, since the
 * first send gives its socket a local port. A receive polls against a fixed deadline, and an
 * accepted datagram moves the peer to its sender, so later sends go to the address and port that
 * last answered. The TCP connect runs without blocking for a bounded wait, then returns a blocking
 * descriptor, or 0 on failure.
 */
#include "socket_layer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kestrom {

bool parseIpv4(const char* text, in_addr* out)
{
    // inet_pton returns 1 just for valid dotted text, so host names fail here without a lookup.
    return text != nullptr && inet_pton(AF_INET, text, out) == 1;
}

}  // namespace kestrom

namespace {

using Clock = std::chrono::steady_clock;

void setTimeout(int socket, int option, int timeoutMs)
{
    timeval tv{};
    // Splits the time into seconds and microseconds: 3200 ms becomes 3 s and 200000 us. A value of
    // 0 would mean no time-out at all.
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because a negative wait would make poll block without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is readable; false on time-out or error.
bool waitReadable(int socket, int waitMs)
{
    pollfd pfd{socket, POLLIN, 0};
    for (;;) {
        int ready = poll(&pfd, 1, waitMs);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool fromDevice(const UdpEndpoint& endpoint, const sockaddr_in& sender)
{
    // The port is not compared, so the device may answer from a port other than the one addressed.
    return endpoint.acceptAnySender || sender.sin_addr.s_addr == endpoint.deviceAddress.s_addr;
}

// Foreign tells the caller to keep waiting; it also covers a socket that turned out to hold no
// datagram.
enum class ReadResult { Delivered, Foreign, Failed };

// Reads one pending datagram. A datagram from another host is dropped so it
// cannot answer for the device or steer later sends.
ReadResult readOne(UdpEndpoint* endpoint, void* buffer, int capacity, int* length)
{
    sockaddr_in sender{};
    iovec iov{buffer, static_cast<size_t>(capacity)};
    msghdr msg{};
    msg.msg_name = &sender;
    msg.msg_namelen = sizeof sender;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t got;
    do {
        // Linux can report a datagram as readable and then discard it for a bad checksum. Without
        // MSG_DONTWAIT the call would then block for the socket's own time-out, past the caller's
        // deadline.
        got = recvmsg(endpoint->socket, &msg, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::Foreign : ReadResult::Failed;
    if (msg.msg_namelen < sizeof sender || sender.sin_family != AF_INET || !fromDevice(*endpoint, sender))
        return ReadResult::Foreign;
    // Updated before the size check, so an oversized datagram moves the peer too. After a
    // broadcast, this is what directs later sends to the device that answered.
    endpoint->peer = sender;
    // The kernel discards the bytes that did not fit, and got does not show the loss; this flag
    // does.
    if (msg.msg_flags & MSG_TRUNC)
        return ReadResult::Failed;  // larger than the caller's buffer
    *length = static_cast<int>(got);
    return ReadResult::Delivered;
}

}  // namespace

UdpEndpoint* udpEndpointOpen(const char* address, uint16_t port, int timeoutMs)
{
    in_addr device{};
    if (!kestrom::parseIpv4(address, &device)) {
        printf("invalid device address.\n");
        fflush(stdout);
        return nullptr;
    }
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        printf("socket create error.\n");
        fflush(stdout);
        return nullptr;
    }
    int one = 1;
    if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
        printf("set SO_REUSEADDR error.\n");
        fflush(stdout);
        close(s);
        return nullptr;
    }
    int rcvbuf = kestrom::kEndpointReceiveBuffer;
    if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf) != 0) {
        printf("set receive buffer fail.\n");
        fflush(stdout);
        close(s);
        return nullptr;
    }
    setTimeout(s, SO_RCVTIMEO, timeoutMs);
    setTimeout(s, SO_SNDTIMEO, timeoutMs);

    auto* endpoint = new UdpEndpoint;
    endpoint->socket = s;
    endpoint->timeoutMs = timeoutMs;
    endpoint->deviceAddress = device;
    endpoint->peer.sin_family = AF_INET;
    endpoint->peer.sin_port = htons(port);
    endpoint->peer.sin_addr = device;
    return endpoint;
}

void udpEndpointClose(UdpEndpoint* endpoint)
{
    if (endpoint == nullptr)
        return;
    close(endpoint->socket);
    delete endpoint;
}

bool udpEndpointAllowBroadcast(UdpEndpoint* endpoint)
{
    if (endpoint == nullptr)
        return false;
    int one = 1;
    if (setsockopt(endpoint->socket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
        return false;
    // Answers to a broadcast carry the devices' own addresses, which would not match the broadcast
    // address stored in deviceAddress.
    endpoint->acceptAnySender = true;
    return true;
}

int udpEndpointSend(UdpEndpoint* endpoint, const void* bytes, int length)
{
    // A null pointer is accepted with length 0, which sends an empty datagram.
    if (endpoint == nullptr || length < 0 || (bytes == nullptr && length > 0))
        return -1;
    ssize_t sent;
    do {
        sent = sendto(endpoint->socket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL,
                      reinterpret_cast<const sockaddr*>(&endpoint->peer), sizeof endpoint->peer);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return -1;
    endpoint->hasSent = true;
    return static_cast<int>(sent);
}

UdpReceiveStatus udpEndpointReceiveWithin(UdpEndpoint* endpoint, void* buffer, int capacity, int waitMs, int* length)
{
    // A socket without a local port cannot have been answered.
    if (endpoint == nullptr || buffer == nullptr || capacity <= 0 || length == nullptr || !endpoint->hasSent)
        return UdpReceiveStatus::Failed;
    // Fixed once, so foreign datagrams cannot extend the wait: with 200 ms, one arriving after 150
    // ms leaves 50.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    for (;;) {
        if (!waitReadable(endpoint->socket, remainingMs(deadline)))
            return UdpReceiveStatus::TimedOut;
        switch (readOne(endpoint, buffer, capacity, length)) {
            case ReadResult::Delivered:
                return UdpReceiveStatus::Received;
            case ReadResult::Failed:
                return UdpReceiveStatus::Failed;
            case ReadResult::Foreign:
                break;  // keep waiting for the device
        }
        // Needed because poll reports a readable socket even with a wait of 0, so a steady flow of
        // foreign datagrams would keep the loop running past the deadline.
        if (remainingMs(deadline) == 0)
            return UdpReceiveStatus::TimedOut;
    }
}

int udpEndpointReceive(UdpEndpoint* endpoint, void* buffer, int capacity)
{
    if (endpoint == nullptr)
        return -1;
    int length = 0;
    auto status = udpEndpointReceiveWithin(endpoint, buffer, capacity, endpoint->timeoutMs, &length);
    // A result of 0 is an empty datagram; time-out and failure both become -1.
    return status == UdpReceiveStatus::Received ? length : -1;
}

namespace {

constexpr int kVideoReceiveBuffer = 512 * 1024;
constexpr int kVideoTimeoutMs = 3000;

bool setBlocking(int socket, bool blocking)
{
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, flags) == 0;
}

// Waits for a connection started without blocking to complete, so the
// caller's first read does not fail on a slow link.
bool awaitConnected(int socket)
{
    pollfd pfd{socket, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&pfd, 1, kVideoTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    // A refused connection makes the socket writable as well, so the outcome has to be read from
    // SO_ERROR.
    int error = 0;
    socklen_t len = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

int tcpVideoConnect(const char* address)
{
    sockaddr_in target{};
    if (!kestrom::parseIpv4(address, &target.sin_addr))
        return 0;
    target.sin_family = AF_INET;
    target.sin_port = htons(kestrom::kVideoTcpPort);

    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s <= 0) {
        // Descriptor 0 is valid to the system but is the failure value here, so it is closed
        // rather than returned.
        if (s == 0)
            close(s);
        return 0;
    }
    setBlocking(s, false);
    // Set before connecting because TCP agrees on its window scaling during the handshake, from
    // the buffer size at that time.
    int rcvbuf = kVideoReceiveBuffer;
    if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf) != 0) {
        printf("set receive buffer fail.\n");
        fflush(stdout);
        close(s);
        return 0;
    }
    setTimeout(s, SO_RCVTIMEO, kVideoTimeoutMs);
    setTimeout(s, SO_SNDTIMEO, kVideoTimeoutMs);

    if (connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (errno == EINVAL) {
            close(s);
            return 0;
        }
        // These codes mean the attempt is still under way or already complete; after EINTR the
        // connection goes on in the background, so it is awaited too.
        if (errno != EINPROGRESS && errno != EWOULDBLOCK && errno != EISCONN && errno != EINTR) {
            printf("发生错误\n");
            fflush(stdout);
            close(s);
            return 0;
        }
        if (errno != EISCONN && !awaitConnected(s)) {
            close(s);
            return 0;
        }
    }
    // The 3000 ms time-outs set above take effect just in blocking mode; left non-blocking, a read
    // with no data would fail at once.
    setBlocking(s, true);
    return s;
}

void tcpVideoClose(int socket)
{
    if (socket > 0)
        close(socket);
}
