// A simulated network camera on its own loopback address: it answers both
// command families on port 50000 as the device does, forwards a serial line on
// port 52100, records what it received and can be scripted to misbehave.
// Everything runs on one simulator thread that polls a list of channels;
// further services (video) add their own sockets and channels.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device_protocol.h"
#include "loopback.h"

namespace sim {

constexpr uint16_t kCommandPort = 50000;
constexpr uint16_t kSerialPort = 52100;

// One datagram the camera sends back for a request.
struct Answer {
    Bytes bytes;
    int delayMs = 0;                // answer late
    bool fromOtherAddress = false;  // a different host answers instead
};

struct Resolution {
    int width, height, fps;
};

// The device's state as its commands read and change it.
struct DeviceModel {
    int version = 0x00030400;
    int batteryLevel = 87;
    int batteryWord = 0x10000 | 1;  // bit 16: charge state present; low 16 bits: the state
    int deviceType = 3;
    int channel = 0;
    std::map<int, int> cameraValues;  // by identifier
    std::map<int, int> deviceValues;  // by command code, for the generic get and set
    std::array<int, 5> queryWords{};  // the five words of the camera value query
    Bytes imu{1, 2, 3, 4, 5, 6};
    std::vector<Resolution> resolutions{{1920, 1080, 30}, {1280, 720, 30}};
    int keyCode = 0;
    int keyCounter = 0;
    std::array<std::array<int, 5>, 6> cameraParams{};  // records as sent on the wire
    std::string ssid, password;
};

struct SimOptions {
    std::string address;                  // empty: pick a free 127.0.0.x
    std::vector<PortRequest> extraPorts;  // more sockets on the device's address
};

class SimCamera {
public:
    SimCamera() : SimCamera(SimOptions{}) {}
    explicit SimCamera(const SimOptions& options);
    ~SimCamera();
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    const std::string& address() const { return device_.address; }
    const std::string& otherAddress() const { return other_.address; }
    const char* ip() const { return device_.address.c_str(); }
    // Sockets of SimOptions::extraPorts, in order.
    int extraSocket(size_t index) const { return device_.fds.at(2 + index); }

    // Device state, changed under the simulator's lock.
    void withDevice(const std::function<void(DeviceModel&)>& change);

    // The answers to one command request; the default is deviceAnswers.
    // Returning no answer keeps the camera silent.
    using Responder = std::function<std::vector<Answer>(const Bytes& request, DeviceModel& device)>;
    void setResponder(Responder responder);
    void stayQuiet();
    static std::vector<Answer> deviceAnswers(const Bytes& request, DeviceModel& device);

    std::vector<Bytes> commands() const;  // every request received on the command port
    // The number of requests received, after waiting (up to waitMs) for at
    // least `expected`: a client may return before the simulator has read its
    // last request.
    size_t commandCount(size_t expected, int waitMs = 3000);

    // Serial line: by default whatever arrives is echoed back, as a device
    // whose line is looped back would.
    enum class Source { Device, DeviceOtherPort, OtherAddress };
    void setSerialEcho(bool on);
    // Sends serial data to whoever last sent serial data to the camera.
    void sendSerial(const Bytes& bytes, Source from);
    std::vector<Bytes> serialReceived() const;
    // Serial data the client sent to the device's address on deviceOtherPort().
    std::vector<Bytes> serialReceivedOnOtherPort() const;
    bool waitForSerial(size_t count, int timeoutMs);
    bool waitForSerialOnOtherPort(size_t count, int timeoutMs);
    uint16_t deviceOtherPort() const;

    // Runs handler on the simulator thread whenever fd is readable.
    void addChannel(int fd, std::function<void(int fd)> handler);
    // Stops calling fd's handler; once this returns, the handler is not
    // running and will not run again.
    void removeChannel(int fd);

private:
    void run();
    void onCommand(int fd);
    void onSerial(int fd);
    void wake();

    struct Channel {
        int fd;
        std::function<void(int)> handler;
    };

    Reservation device_;    // [0] command port, [1] serial port, then extras
    Reservation other_;     // another host: [0] command port, [1] serial port
    int otherPortFd_ = -1;  // the device's address on another port
    int wakePipe_[2] = {-1, -1};

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Channel> channels_;
    DeviceModel model_;
    Responder responder_;
    std::vector<Bytes> commands_;
    std::vector<Bytes> serial_;
    std::vector<Bytes> serialOtherPort_;
    bool serialEcho_ = true;
    bool haveSerialClient_ = false;
    sockaddr_in serialClient_{};
    bool stopping_ = false;
    uint64_t loopRounds_ = 0;  // rounds of the loop completed, for removeChannel
    std::thread thread_;
};

}  // namespace sim
