/*
 * Finds a free 127.0.0.x address and binds sockets on it for one simulated device. The search
 * tries addresses one after another, and each try binds all the wanted ports or none. The bound
 * sockets hold the address until closeAll, which the caller has to call, since a Reservation does
 * not close them by itself.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <mutex>
#include <thread>

namespace sim {

sockaddr_in socketAddress(const std::string& address, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return sa;
}

std::string dotted(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

void closeAll(Reservation& reservation)
{
    for (int fd : reservation.fds)
        close(fd);
    reservation.fds.clear();
}

bool reserveAt(const std::string& address, const std::vector<PortRequest>& ports, Reservation* out)
{
    Reservation r;
    r.address = address;
    if (inet_pton(AF_INET, address.c_str(), &r.inet) != 1)
        return false;
    for (const PortRequest& want : ports) {
        int fd = socket(AF_INET, want.type | SOCK_CLOEXEC, 0);
        sockaddr_in sa = socketAddress(address, want.port);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            if (fd >= 0)
                close(fd);
            // Gives back the ports bound so far, so a half-taken address is not kept from others,
            // and out is left as it was.
            closeAll(r);
            return false;
        }
        r.fds.push_back(fd);
    }
    *out = std::move(r);
    return true;
}

Reservation reserveLoopback(const std::vector<PortRequest>& ports)
{
    static std::mt19937 pick{std::random_device{}()};
    static std::mutex pickLock;
    for (int round = 0; round < 20; ++round) {
        int start;
        {
            // Only the shared generator needs the lock; binding runs outside it, with the kernel
            // settling who gets a port.
            std::lock_guard<std::mutex> lock(pickLock);
            start = static_cast<int>(pick() % 253);
        }
        for (int i = 0; i < 253; ++i) {
            Reservation r;
            if (reserveAt("127.0.0." + std::to_string(2 + (start + i) % 253), ports, &r))
                return r;
        }
        // A client's ephemeral port can briefly hold a device port on every address.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fprintf(stderr, "no free loopback address for a simulated device\n");
    std::abort();
}

}  // namespace sim
