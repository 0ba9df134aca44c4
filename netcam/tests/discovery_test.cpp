// Version discovery sent to the limited broadcast address. Broadcast needs a
// network of its own, so the exchange runs in a child process inside a
// private network namespace whose loopback carries broadcast.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "device_protocol.h"
#include "kestrom.h"
#include "loopback.h"

namespace {

constexpr int kVersion = 0x0401;
constexpr const char* kDeviceAddress = "127.0.0.9";

bool ioctlOnSocket(unsigned long request, void* arg)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    bool ok = fd >= 0 && ioctl(fd, request, arg) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// Loopback up, and a default route through it so 255.255.255.255 goes out there.
bool prepareNamespace()
{
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    if (!ioctlOnSocket(SIOCGIFFLAGS, &lo))
        return false;
    lo.ifr_flags |= IFF_UP;
    if (!ioctlOnSocket(SIOCSIFFLAGS, &lo))
        return false;
    rtentry route{};
    auto* any = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    any->sin_family = AF_INET;
    reinterpret_cast<sockaddr_in*>(&route.rt_genmask)->sin_family = AF_INET;
    route.rt_flags = RTF_UP;
    char dev[] = "lo";
    route.rt_dev = dev;
    return ioctlOnSocket(SIOCADDRT, &route);
}

// The device hears broadcasts on port 50000 and answers from its own address.
void answerOneDiscovery(int listener)
{
    sim::Bytes request(64);
    sockaddr_in client{};
    socklen_t len = sizeof client;
    ssize_t got = recvfrom(listener, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&client), &len);
    if (got < 24)
        return;
    int own = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in self = sim::socketAddress(kDeviceAddress, 0);
    bind(own, reinterpret_cast<sockaddr*>(&self), sizeof self);
    sim::Bytes reply = sim::binaryReply(0x1002, kVersion);
    sendto(own, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
    close(own);
}

// Child: 0 when discovery reported the device, 2 when the namespace cannot be made, 1 otherwise.
int discoverInNamespace()
{
    if (!prepareNamespace())
        return 2;
    int listener = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any = sim::socketAddress("0.0.0.0", 50000);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
        return 2;
    std::thread device(answerOneDiscovery, listener);
    char address[16] = {};
    int version = KQ_SendGetVersionWithIp("255.255.255.255", address);
    device.join();
    return version == kVersion && std::strcmp(address, kDeviceAddress) == 0 ? 0 : 1;
}

TEST(VersionDiscovery, BroadcastIsAnsweredWithTheDeviceAddress)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(discoverInNamespace());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no private network namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
