/*
 * Plays the device side of the command and serial protocols over loopback UDP sockets. One thread
 * polls the channels and runs their handlers: a command request is recorded and passed to the
 * responder together with the device model, and the resulting answers are sent back, while serial
 * data is recorded and optionally echoed. Test threads meet that thread through lock_ and
 * changed_: handlers store what came and notify, and the waiting methods sleep until their count
 * is reached. Handlers are called without the lock and take it themselves.
 */
#include "sim_camera.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

const std::vector<PortRequest> kDevicePorts = {{SOCK_DGRAM, kCommandPort}, {SOCK_DGRAM, kSerialPort}};

std::vector<Answer> one(Bytes bytes)
{
    std::vector<Answer> answers(1);
    answers[0].bytes = std::move(bytes);
    return answers;
}

// Cases that break out of the switch end in a bare acknowledgement carrying the request's command;
// an unknown command gets no answer at all.
std::vector<Answer> answerTagged(const TaggedRequest& r, DeviceModel& d)
{
    auto payloadText = [&] {
        // The declared length is clipped to the bytes that really came, so a request claiming more
        // than it carries is not read past its end.
        return std::string(r.payload.begin(), r.payload.begin() + std::min<size_t>(r.length, r.payload.size()));
    };
    switch (r.command) {
        case 1:
            d.ssid = payloadText();
            break;
        case 2:
            d.password = payloadText();
            break;
        case 3:
            d.password.clear();
            break;
        case 4:
        case 8:
        case 0x2b:
        case 0x2c:
            break;
        case 9: {
            // One count byte, then five bytes per entry: the two default resolutions give 1 + 2 *
            // 5 = 11 bytes.
            Bytes list{static_cast<uint8_t>(d.resolutions.size())};
            for (const Resolution& res : d.resolutions) {
                appendLe16(list, static_cast<uint16_t>(res.width));
                appendLe16(list, static_cast<uint16_t>(res.height));
                list.push_back(static_cast<uint8_t>(res.fps));
            }
            return one(taggedReply(9, list));
        }
        case 0x90:
            // Only the low byte of each value is sent, so a keyCounter of 256 goes out as 0.
            return one(taggedReply(0x90, {static_cast<uint8_t>(d.keyCode), 0, 0, static_cast<uint8_t>(d.keyCounter)}));
        case 0x2a: {
            // Six records of five 32-bit words, 120 bytes, with no count in front.
            Bytes records;
            for (const auto& record : d.cameraParams)
                for (int word : record)
                    appendLe32(records, static_cast<uint32_t>(word));
            return one(taggedReply(0x2a, records));
        }
        default:
            return {};
    }
    return one(taggedReply(r.command));
}

std::vector<Answer> answerBinary(const BinaryRequest& r, DeviceModel& d)
{
    switch (r.command) {
        case 0x1002:
            return one(binaryReply(r.command, d.version));
        case 0x1017:
            return one(binaryReply(r.command, d.batteryLevel, d.batteryWord));
        case 0x1020:
            return one(binaryReply(r.command, d.deviceType));
        case 0x1021:
            d.deviceType = r.first;
            break;
        case 0x1014:
            d.channel = r.first;
            break;
        case 0x2d:
            // An identifier that was never set reads as 0, because the map lookup creates the
            // entry.
            return one(binaryReply(r.command, d.cameraValues[r.first]));
        case 0x2e:
            d.cameraValues[r.first] = r.second;
            break;
        case 0x2f: {
            Bytes words;
            for (int w : d.queryWords)
                appendLe32(words, static_cast<uint32_t>(w));
            return one(binaryReply(r.command, d.cameraValues[r.first], 0, words));
        }
        case 0x1065:
            return one(binaryReply(r.command, 0, 0, d.imu));
        case 0x1010:
        case 0x1011:
        case 0x1012:
        case 0x1051:
        case 0x1066:
        case 0x24:
        case 0x27:
            break;
        default: {
            // Device values by command code: a get reads the stored value, a set stores its argument.
            auto found = d.deviceValues.find(r.command);
            // A first argument of 0 is a get only once a value is stored under the code. After a
            // set to 5, a request with 0 returns 5; with nothing stored, the 0 itself is stored
            // and acknowledged.
            if (found != d.deviceValues.end() && r.first == 0)
                return one(binaryReply(r.command, found->second));
            d.deviceValues[r.command] = r.first;
            break;
        }
    }
    return one(binaryReply(r.command));
}

void sendTo(int fd, const Bytes& bytes, const sockaddr_in& to)
{
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Reads one datagram of any size (up to 64 KiB).
bool receive(int fd, Bytes* bytes, sockaddr_in* from)
{
    uint8_t buffer[65536];
    socklen_t len = sizeof *from;
    // MSG_DONTWAIT keeps the one simulator thread from blocking if the datagram poll reported is
    // gone by now. An empty datagram still counts as received.
    ssize_t got = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(from), &len);
    if (got < 0)
        return false;
    bytes->assign(buffer, buffer + got);
    return true;
}

}  // namespace

// The tagged form is tried first and the binary form only if that fails. A request that parses as
// neither yields no answer, so the camera stays silent.
std::vector<Answer> SimCamera::deviceAnswers(const Bytes& request, DeviceModel& device)
{
    TaggedRequest tagged;
    if (readTagged(request, &tagged))
        return answerTagged(tagged, device);
    BinaryRequest binary;
    if (readBinary(request, &binary))
        return answerBinary(binary, device);
    return {};
}

SimCamera::SimCamera(const SimOptions& options)
{
    // The order fixes the descriptor indexes: command port 0, serial port 1, extras from 2 on,
    // which extraSocket() relies on.
    std::vector<PortRequest> ports = kDevicePorts;
    ports.insert(ports.end(), options.extraPorts.begin(), options.extraPorts.end());
    if (options.address.empty()) {
        device_ = reserveLoopback(ports);
    } else if (!reserveAt(options.address, ports, &device_)) {
        fprintf(stderr, "simulated device address %s is taken\n", options.address.c_str());
        std::abort();
    }
    other_ = reserveLoopback(kDevicePorts);
    otherPortFd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel choose a free port on the device's address; deviceOtherPort() asks
    // for it later.
    sockaddr_in any = socketAddress(device_.address, 0);
    if (otherPortFd_ < 0 || bind(otherPortFd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("simulated device set-up");
        std::abort();
    }
    responder_ = &SimCamera::deviceAnswers;
    channels_.push_back({device_.fds[0], [this](int fd) { onCommand(fd); }});
    channels_.push_back({device_.fds[1], [this](int fd) { onSerial(fd); }});
    channels_.push_back({otherPortFd_, [this](int fd) {
                             Bytes data;
                             sockaddr_in client{};
                             if (!receive(fd, &data, &client))
                                 return;
                             std::lock_guard<std::mutex> guard(lock_);
                             serialOtherPort_.push_back(data);
                             changed_.notify_all();
                         }});
    // Started last, because run() uses the channels, the wake pipe and the responder set up above.
    thread_ = std::thread([this] { run(); });
}

SimCamera::~SimCamera()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    // The thread may be asleep in poll without a time limit, so it must be woken to see stopping_.
    // The descriptors are closed only after the join, as it uses them until then.
    wake();
    thread_.join();
    closeAll(device_);
    closeAll(other_);
    close(otherPortFd_);
    close(wakePipe_[0]);
    close(wakePipe_[1]);
}

// The result of the write can be ignored: the pipe does not block, and if it is full it is already
// readable, which wakes poll just as well.
void SimCamera::wake()
{
    char c = 1;
    (void)!write(wakePipe_[1], &c, 1);
}

void SimCamera::addChannel(int fd, std::function<void(int)> handler)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        channels_.push_back({fd, std::move(handler)});
    }
    wake();
}

void SimCamera::run()
{
    for (;;) {
        // Working on a copy lets handlers run without lock_, which they take themselves, and lets
        // other threads change channels_ during a round.
        std::vector<Channel> channels;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (stopping_)
                return;
            channels = channels_;
        }
        // The wake pipe takes slot 0, so channel i belongs to fds[i + 1].
        std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}};
        for (const Channel& c : channels)
            fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) <= 0)
            continue;
        if (fds[0].revents) {
            char drain[64];
            // Emptied completely, since a leftover byte would make the next poll return at once.
            // The pipe is non-blocking, so the read fails when nothing is left.
            while (read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        for (size_t i = 0; i < channels.size(); ++i)
            if (fds[i + 1].revents)
                channels[i].handler(channels[i].fd);
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++loopRounds_;
        }
        changed_.notify_all();
    }
}

// Must not be called from a handler: the round it waits for could not end before that handler
// returned.
void SimCamera::removeChannel(int fd)
{
    std::unique_lock<std::mutex> guard(lock_);
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(), [fd](const Channel& c) { return c.fd == fd; }),
                    channels_.end());
    // The round under way may still hold the old list: wait for it to end.
    const uint64_t round = loopRounds_;
    guard.unlock();
    // Without this an idle simulator would stay in poll, no round would finish and the wait below
    // would hang.
    wake();
    guard.lock();
    changed_.wait(guard, [&] { return loopRounds_ > round || stopping_; });
}

void SimCamera::onCommand(int fd)
{
    Bytes request;
    sockaddr_in client{};
    if (!receive(fd, &request, &client))
        return;
    std::vector<Answer> answers;
    {
        // Recording and answering share one hold of the lock, so a withDevice() change falls
        // wholly before or after a request. The responder therefore must not call methods that
        // take lock_.
        std::lock_guard<std::mutex> guard(lock_);
        commands_.push_back(request);
        answers = responder_(request, model_);
    }
    changed_.notify_all();
    for (const Answer& a : answers) {
        // Sleeps on the simulator thread, with the lock released, so the other channels wait too.
        // Delays add up: answers with 100 and 50 ms leave about 100 and 150 ms after the request.
        if (a.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
        sendTo(a.fromOtherAddress ? other_.fds[0] : fd, a.bytes, client);
    }
}

void SimCamera::onSerial(int fd)
{
    Bytes data;
    sockaddr_in client{};
    if (!receive(fd, &data, &client))
        return;
    bool echo;
    {
        std::lock_guard<std::mutex> guard(lock_);
        serial_.push_back(data);
        // Stored before the notification, so a test woken by waitForSerial() can call sendSerial()
        // at once and reach this client.
        serialClient_ = client;
        haveSerialClient_ = true;
        echo = serialEcho_;
    }
    changed_.notify_all();
    if (echo)
        sendTo(fd, data, client);
}

// The callback runs with lock_ held and must not call back into methods that take it, such as
// commands() or setResponder(), or it would deadlock.
void SimCamera::withDevice(const std::function<void(DeviceModel&)>& change)
{
    std::lock_guard<std::mutex> guard(lock_);
    change(model_);
}

void SimCamera::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> guard(lock_);
    responder_ = std::move(responder);
}

void SimCamera::stayQuiet()
{
    setResponder([](const Bytes&, DeviceModel&) { return std::vector<Answer>{}; });
}

std::vector<Bytes> SimCamera::commands() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
}

void SimCamera::setSerialEcho(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    serialEcho_ = on;
}

// Does nothing until the client has sent serial data, since its address is learned from that.
void SimCamera::sendSerial(const Bytes& bytes, Source from)
{
    sockaddr_in client;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!haveSerialClient_)
            return;
        client = serialClient_;
    }
    int fd = from == Source::Device ? device_.fds[1] : from == Source::DeviceOtherPort ? otherPortFd_ : other_.fds[1];
    sendTo(fd, bytes, client);
}

std::vector<Bytes> SimCamera::serialReceived() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return serial_;
}

// The count is a total since construction, not of new arrivals: with two datagrams already
// recorded, waiting for 2 returns at once, and waiting for one more means asking for 3.
bool SimCamera::waitForSerial(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return serial_.size() >= count; });
}

size_t SimCamera::commandCount(size_t expected, int waitMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    // The outcome of the wait is dropped on purpose of the return value: the caller gets the real
    // count, which is below expected after a time-out and may also be above it.
    changed_.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return commands_.size() >= expected; });
    return commands_.size();
}

bool SimCamera::waitForSerialOnOtherPort(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return serialOtherPort_.size() >= count; });
}

std::vector<Bytes> SimCamera::serialReceivedOnOtherPort() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return serialOtherPort_;
}

uint16_t SimCamera::deviceOtherPort() const
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(otherPortFd_, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
}

}  // namespace sim
