/*
 * Adds live video to a simulated camera by hanging two channels on its polling thread, one
 * accepting TCP clients and one reading keep-alives. Those handlers keep the current client of
 * each transport under lock_, which is this object's own and not the camera's. Sending happens on
 * the calling thread or the streamer thread and works from a copy of the client's descriptor or
 * address taken under the lock, so a slow send does not hold up the handlers.
 */
#include "sim_video.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sim {

SimOptions videoCameraOptions()
{
    SimOptions options;
    // The order matters: the constructor takes extraSocket(0) as the TCP listener and
    // extraSocket(1) as the UDP socket.
    options.extraPorts = {{SOCK_STREAM, kVideoTcpPort}, {SOCK_DGRAM, kVideoUdpPort}};
    return options;
}

SimVideo::SimVideo(SimCamera& camera) : camera_(camera), listenFd_(camera.extraSocket(0)), udpFd_(camera.extraSocket(1))
{
    if (listen(listenFd_, 4) != 0) {
        perror("simulated video listen");
        std::abort();
    }
    camera_.addChannel(listenFd_, [this](int fd) { onListen(fd); });
    camera_.addChannel(udpFd_, [this](int fd) { onUdp(fd); });
}

SimVideo::~SimVideo()
{
    // The streamer is joined first because it sends through this object. Removing the channels
    // then guarantees that no handler is running or will run, so the members can go.
    stopStream();
    camera_.removeChannel(listenFd_);
    camera_.removeChannel(udpFd_);
    std::lock_guard<std::mutex> guard(lock_);
    if (tcpClient_ >= 0)
        close(tcpClient_);
}

void SimVideo::onListen(int fd)
{
    int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    timeval tv{5, 0};  // a client that stops reading cannot hang a test
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::lock_guard<std::mutex> guard(lock_);
    if (tcpClient_ >= 0)
        close(tcpClient_);
    tcpClient_ = client;
    ++tcpConnections_;
    changed_.notify_all();
}

void SimVideo::onUdp(int fd)
{
    uint8_t buffer[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t got = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0)
        return;
    BinaryRequest request;
    // Datagrams that do not parse or carry another magic are dropped before they can change the
    // client address.
    if (!readBinary(Bytes(buffer, buffer + got), &request) || request.magic != 0x9999)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    keepAlives_.push_back(request.command);
    udpClient_ = from;
    haveUdpClient_ = true;
    changed_.notify_all();
}

bool SimVideo::waitForTcpClient(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    // The connection count does not fall when a client is dropped, so the open descriptor is
    // checked as well. To wait for a reconnect after the first client, ask for 2.
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return tcpConnections_ >= count && tcpClient_ >= 0; });
}

int SimVideo::tcpConnections() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return tcpConnections_;
}

bool SimVideo::sendTcp(const Bytes& bytes)
{
    int fd;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (tcpClient_ < 0)
            return false;
        fd = dup(tcpClient_);  // stays valid if the client is replaced meanwhile
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == bytes.size();
}

// Closes only this object's descriptor. A sendTcp() under way holds a duplicate, so the connection
// itself stays open until that call ends.
void SimVideo::dropTcpClient()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (tcpClient_ >= 0)
        close(tcpClient_);
    tcpClient_ = -1;
}

bool SimVideo::waitForKeepAlives(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return keepAlives_.size() >= count; });
}

bool SimVideo::waitForLastKeepAlive(uint16_t command, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return !keepAlives_.empty() && keepAlives_.back() == command; });
}

std::vector<uint16_t> SimVideo::keepAliveCommands() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return keepAlives_;
}

bool SimVideo::sendUdp(const Bytes& datagram)
{
    sockaddr_in to;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!haveUdpClient_)
            return false;
        to = udpClient_;
    }
    return sendto(udpFd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(datagram.size());
}

bool SimVideo::sendUdp(const std::vector<Bytes>& datagrams)
{
    bool all = true;
    // The send stands before && so that the remaining datagrams still go out after one has failed.
    for (const Bytes& d : datagrams)
        all = sendUdp(d) && all;
    return all;
}

void SimVideo::startStream(Stream stream)
{
    // Joins any earlier streamer first; assigning to a thread object that is still joinable would
    // terminate the program.
    stopStream();
    framesSent_ = 0;
    streaming_ = true;
    streamer_ = std::thread([this, stream = std::move(stream)] { runStream(stream); });
}

void SimVideo::stopStream()
{
    streaming_ = false;
    waitStream();
}

// With frames set to 0 this returns only once streaming_ has been cleared, so use stopStream() for
// endless streams.
void SimVideo::waitStream()
{
    if (streamer_.joinable())
        streamer_.join();
}

// Needs at least one payload, since the frame number is taken modulo their count.
void SimVideo::runStream(const Stream& stream)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<Bytes> tcpFrames;  // built once: the TCP stream repeats them
    if (stream.transport == Transport::Tcp)
        for (const Bytes& p : stream.payloads)
            tcpFrames.push_back(tcpFrame(p));
    for (int i = 0; streaming_ && (stream.frames == 0 || i < stream.frames); ++i) {
        // Due times count from the start rather than from the previous frame, so delays do not
        // accumulate: at 25 fps frame 3 is due 120000 microseconds after the start, however long
        // the earlier sends took.
        if (stream.fps > 0)
            std::this_thread::sleep_until(start +
                                          std::chrono::microseconds(static_cast<int64_t>(i * 1e6 / stream.fps)));
        const size_t which = static_cast<size_t>(i) % stream.payloads.size();
        bool sent;
        if (stream.transport == Transport::Tcp) {
            sent = sendTcp(tcpFrames[which]);
        } else {
            FragmentSpec spec;
            // Identifiers and stamps start at 1 and go up even when a send fails, while
            // framesSent_ counts only frames sent in full.
            spec.id = static_cast<uint32_t>(i + 1);
            spec.stamp = i + 1;
            spec.fragmentBytes = stream.fragmentBytes;
            spec.type = stream.type;
            const Bytes& payload = stream.payloads[which];
            sent = sendUdp(stream.transport == Transport::UdpMarked ? markedFragments(payload, spec)
                                                                    : wrappedFragments(payload, spec));
        }
        if (sent)
            ++framesSent_;
    }
}

}  // namespace sim
