// The UDP endpoint and TCP connector: address handling, the waits and the
// datagram rules the command families and the serial channel rely on.
#include "socket_layer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim_camera.h"

namespace {

// Closes the endpoint on every way out of a test, a failed ASSERT included; a null p is passed on
// as it is.
struct EndpointPtr {
    UdpEndpoint* p;
    ~EndpointPtr() { udpEndpointClose(p); }
};

// The value starts at 0, so a failed getsockopt reads as an option that is off.
int intOption(int fd, int option)
{
    int value = 0;
    socklen_t len = sizeof value;
    getsockopt(fd, SOL_SOCKET, option, &value, &len);
    return value;
}

// The socket time-out comes back as a timeval and is turned into milliseconds: 300 ms is 0 s and
// 300000 us, 3000 ms is 3 s and 0 us. A result of 0 means that no time-out is set or that the call
// failed.
int timeoutOption(int fd, int option)
{
    timeval tv{};
    socklen_t len = sizeof tv;
    getsockopt(fd, SOL_SOCKET, option, &tv, &len);
    return static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

TEST(UdpEndpoint, OpensTowardsTheDeviceWithItsBufferAndTimeouts)
{
    EndpointPtr e{udpEndpointOpen("192.168.7.20", 50000, 300)};
    ASSERT_NE(e.p, nullptr);
    EXPECT_EQ(sim::dotted(e.p->peer), "192.168.7.20");
    EXPECT_EQ(ntohs(e.p->peer.sin_port), 50000);
    EXPECT_EQ(e.p->peerLength, 16);
    // Linux caps a plain SO_RCVBUF request at net.core.rmem_max before doubling it, so this result
    // can depend on the host's setting as well as on the code.
    EXPECT_GE(intOption(e.p->socket, SO_RCVBUF), 1 << 20);  // Linux reports twice the size asked for
    EXPECT_EQ(intOption(e.p->socket, SO_REUSEADDR), 1);
    EXPECT_EQ(timeoutOption(e.p->socket, SO_RCVTIMEO), 300);
    EXPECT_EQ(timeoutOption(e.p->socket, SO_SNDTIMEO), 300);
    EXPECT_NE(fcntl(e.p->socket, F_GETFD) & FD_CLOEXEC, 0);
}

// Deliberately stricter than "anything else means broadcast": a typo must not
// send Wi-Fi settings to every host on the network.
TEST(UdpEndpoint, RefusesAddressTextThatIsNotIpv4)
{
    // Each entry is wrong in its own way: a host name, nothing, three parts, a part above 255, a
    // trailing space, IPv6 text and null. inet_aton accepts short forms such as "1.2.3", so a
    // switch to that parser would break this test.
    const char* bad[] = {"camera.local", "", "1.2.3", "256.1.1.1", "1.2.3.4 ", "::1", nullptr};
    for (const char* text : bad) {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_EQ(udpEndpointOpen(text, 50000, 300), nullptr);
    }
    EndpointPtr broadcast{udpEndpointOpen("255.255.255.255", 50000, 300)};
    EXPECT_NE(broadcast.p, nullptr);
}

TEST(UdpEndpoint, ReceiveBeforeAnySendFailsWithoutWaiting)
{
    // A wait of this length would run into the test's own time-out.
    EndpointPtr e{udpEndpointOpen("127.0.0.1", 50000, 600000)};
    ASSERT_NE(e.p, nullptr);
    char buffer[16];
    EXPECT_EQ(udpEndpointReceive(e.p, buffer, sizeof buffer), -1);
}

TEST(UdpEndpoint, ReceiveWaitsForTheDeviceAndIgnoresOtherHosts)
{
    sim::SimCamera camera;
    camera.setResponder([](const sim::Bytes& request, sim::DeviceModel&) {
        std::vector<sim::Answer> answers(2);
        // The foreign answer goes out first, so a receive that took whatever came first would
        // return 3 bytes instead of 4.
        answers[0].bytes = {'f', 'o', 'e'};
        answers[0].fromOtherAddress = true;
        answers[1].bytes = request;  // the device echoes
        return answers;
    });
    EndpointPtr e{udpEndpointOpen(camera.ip(), sim::kCommandPort, 2000)};
    ASSERT_NE(e.p, nullptr);
    ASSERT_EQ(udpEndpointSend(e.p, "ping", 4), 4);
    char buffer[16] = {};
    ASSERT_EQ(udpEndpointReceive(e.p, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(sim::dotted(e.p->peer), camera.address());
    EXPECT_EQ(ntohs(e.p->peer.sin_port), sim::kCommandPort);
}

TEST(UdpEndpoint, SilenceEndsTheWaitWithFailure)
{
    sim::SimCamera camera;
    camera.stayQuiet();
    EndpointPtr e{udpEndpointOpen(camera.ip(), sim::kCommandPort, 100)};
    ASSERT_EQ(udpEndpointSend(e.p, "ping", 4), 4);
    char buffer[16];
    EXPECT_EQ(udpEndpointReceive(e.p, buffer, sizeof buffer), -1);
    int length = 0;
    // The plain receive reports silence as -1; this variant names the time-out and takes its own
    // limit, 50 ms here instead of the endpoint's 100.
    EXPECT_EQ(udpEndpointReceiveWithin(e.p, buffer, sizeof buffer, 50, &length), UdpReceiveStatus::TimedOut);
}

TEST(UdpEndpoint, DatagramAboveCapacityIsAnErrorNotCutShort)
{
    sim::SimCamera camera;
    camera.setResponder([](const sim::Bytes& request, sim::DeviceModel&) {
        std::vector<sim::Answer> answers(1);
        // A one-byte request is answered with 17 bytes, one more than the test's buffer holds; the
        // two-byte one gets 16, an exact fit.
        answers[0].bytes.assign(request.size() == 1 ? 17 : 16, 'x');
        return answers;
    });
    EndpointPtr e{udpEndpointOpen(camera.ip(), sim::kCommandPort, 2000)};
    char buffer[16];
    ASSERT_EQ(udpEndpointSend(e.p, "a", 1), 1);
    EXPECT_EQ(udpEndpointReceive(e.p, buffer, sizeof buffer), -1);
    ASSERT_EQ(udpEndpointSend(e.p, "ab", 2), 2);
    EXPECT_EQ(udpEndpointReceive(e.p, buffer, sizeof buffer), 16);  // the endpoint is still usable
}

TEST(UdpEndpoint, NullArgumentsFail)
{
    char buffer[4];
    EXPECT_EQ(udpEndpointSend(nullptr, "a", 1), -1);
    EXPECT_EQ(udpEndpointReceive(nullptr, buffer, sizeof buffer), -1);
    EXPECT_FALSE(udpEndpointAllowBroadcast(nullptr));
    udpEndpointClose(nullptr);
}

TEST(TcpVideoConnect, ConnectsInBlockingModeToPort7060)
{
    sim::Reservation listener = sim::reserveLoopback({{SOCK_STREAM, 7060}});
    // The reservation only binds, so the test must listen itself. No accept is needed: the kernel
    // completes the handshake into the backlog.
    ASSERT_EQ(listen(listener.fds[0], 1), 0);
    int s = tcpVideoConnect(listener.address.c_str());
    ASSERT_GT(s, 0);
    EXPECT_EQ(fcntl(s, F_GETFL) & O_NONBLOCK, 0);
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    ASSERT_EQ(getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len), 0);  // really connected
    EXPECT_EQ(ntohs(peer.sin_port), 7060);
    EXPECT_EQ(timeoutOption(s, SO_RCVTIMEO), 3000);
    tcpVideoClose(s);
    sim::closeAll(listener);
}

TEST(TcpVideoConnect, FailsWithZero)
{
    // Holding the port without listening gets the connection refused, and keeps another program
    // from listening there in the meantime.
    sim::Reservation nobody = sim::reserveLoopback({{SOCK_STREAM, 7060}});  // bound, not listening
    EXPECT_EQ(tcpVideoConnect(nobody.address.c_str()), 0);
    EXPECT_EQ(tcpVideoConnect("camera.local"), 0);
    EXPECT_EQ(tcpVideoConnect(nullptr), 0);
    tcpVideoClose(0);
    sim::closeAll(nobody);
}

}  // namespace
