// The simulated camera's live video: it accepts the client's TCP connection
// on port 7060 and answers keep-alives on UDP port 8030, and sends whatever
// the test hands it (well-formed or not), or streams frames on a thread of
// its own at a chosen rate.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sim_camera.h"
#include "sim_video_format.h"

namespace sim {

constexpr uint16_t kVideoTcpPort = 7060;
constexpr uint16_t kVideoUdpPort = 8030;

// A camera with both video ports.
SimOptions videoCameraOptions();

class SimVideo {
public:
    // The camera must have been made with videoCameraOptions() and outlive
    // this object.
    explicit SimVideo(SimCamera& camera);
    ~SimVideo();
    SimVideo(const SimVideo&) = delete;
    SimVideo& operator=(const SimVideo&) = delete;

    // TCP: one client at a time; a new connection replaces the old one.
    bool waitForTcpClient(int count, int timeoutMs);  // count: connections accepted so far
    int tcpConnections() const;
    bool sendTcp(const Bytes& bytes);  // false when no client or the send failed
    void dropTcpClient();

    // UDP: the client is whoever sent the last keep-alive.
    bool waitForKeepAlives(size_t count, int timeoutMs);
    // Waits until the latest keep-alive received carries this command.
    bool waitForLastKeepAlive(uint16_t command, int timeoutMs);
    std::vector<uint16_t> keepAliveCommands() const;  // the command of each keep-alive
    bool sendUdp(const Bytes& datagram);
    bool sendUdp(const std::vector<Bytes>& datagrams);

    // Streaming on the simulator's own sending thread.
    enum class Transport { Tcp, UdpMarked, UdpWrapped };
    struct Stream {
        Transport transport = Transport::Tcp;
        std::vector<Bytes> payloads;  // frame i sends payloads[i % size]
        double fps = 0;               // 0: as fast as the link takes them
        int frames = 0;               // 0: until stopStream
        int fragmentBytes = 1390;
        int type = 1;  // UDP frame type (3: never discarded for newer frames)
    };
    void startStream(Stream stream);
    void stopStream();
    void waitStream();
    int framesSent() const { return framesSent_; }

private:
    void onListen(int fd);
    void onUdp(int fd);
    void runStream(const Stream& stream);

    SimCamera& camera_;
    int listenFd_;
    int udpFd_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    int tcpClient_ = -1;
    int tcpConnections_ = 0;
    bool haveUdpClient_ = false;
    sockaddr_in udpClient_{};
    std::vector<uint16_t> keepAlives_;
    std::thread streamer_;
    std::atomic<bool> streaming_{false};
    std::atomic<int> framesSent_{0};
};

}  // namespace sim
