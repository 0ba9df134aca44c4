// The preview session's UDP receive thread: keeps the device's video port
// 8030 streaming with keep-alives and reassembles the fragments it sends.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "binary_protocol.h"
#include "preview_session.h"
#include "udp_frame_assembler.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kVideoUdpPort = 8030;
constexpr uint16_t kKeepStreaming = 1;
constexpr uint16_t kStopStreaming = 2;
constexpr int kEmptyReadPauseMs = 10;

// The steady clock keeps time-outs unaffected by changes to the system's time of day.
int64_t msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Keep-alives always go to the device's video port, wherever its last
// datagram came from.
void sendKeepAlive(UdpEndpoint* endpoint, uint16_t command)
{
    endpoint->peer.sin_family = AF_INET;
    endpoint->peer.sin_addr = endpoint->deviceAddress;
    endpoint->peer.sin_port = htons(kVideoUdpPort);
    // The command travels as a bare header with no payload; the other fields keep their defaults.
    kestrom::BinaryHeader header;
    header.command = command;
    uint8_t bytes[kestrom::kBinaryHeaderBytes];
    kestrom::encodeBinaryHeader(header, bytes);
    udpEndpointSend(endpoint, bytes, sizeof bytes);
}

enum class ReadOutcome { Datagram, Empty, Stopping };

// One read of up to the UDP time-out, waited in slices so a stop is noticed.
ReadOutcome receiveOne(PreviewSession* session, UdpEndpoint* endpoint, uint8_t* buffer, int* length)
{
    const auto start = Clock::now();
    for (;;) {
        if (!session->running)
            return ReadOutcome::Stopping;
        // The remaining time is worked out afresh on each turn. With a time-out of 1000 ms and
        // slices of 300, the waits are about 300, 300, 300 and 100.
        const int64_t left = session->timings.udpReceiveMs - msSince(start);
        if (left <= 0)
            return ReadOutcome::Empty;
        const int wait = static_cast<int>(std::min<int64_t>(left, session->timings.sliceMs));
        switch (udpEndpointReceiveWithin(endpoint, buffer, kestrom::kVideoDatagramBytes, wait, length)) {
            case UdpReceiveStatus::Received:
                return ReadOutcome::Datagram;
            // A failed read ends the wait early but counts as empty, so the caller's pause keeps
            // repeated failures from spinning.
            case UdpReceiveStatus::Failed:
                return ReadOutcome::Empty;
            // This break leaves only the switch; the loop then checks running and the time left
            // again.
            case UdpReceiveStatus::TimedOut:
                break;
        }
    }
}

// Retries without limit; null comes back only when the sleep between tries returns false.
UdpEndpoint* openVideoEndpoint(PreviewSession* session)
{
    for (;;) {
        UdpEndpoint* endpoint = udpEndpointOpen(session->deviceAddress, kVideoUdpPort, session->timings.udpReceiveMs);
        if (endpoint != nullptr)
            return endpoint;
        if (!session->sleepWhileRunning(session->timings.udpRetryMs))
            return nullptr;
    }
}

}  // namespace

// Owns the endpoint and the assembler for the whole run, so reassembly state is touched by this
// thread alone. Each turn sends a keep-alive if one is due, then makes one read, so a keep-alive
// can be late by up to a read and its pause.
void udpVideoThread(PreviewSession* session)
{
    kestrom::UdpFrameAssembler assembler(session);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kestrom::kVideoDatagramBytes]);
    if (!assembler.ready() || buffer == nullptr) {
        printf("KQ: %d: it fails to malloc! \n", __LINE__);
        fflush(stdout);
        return;
    }
    UdpEndpoint* endpoint = openVideoEndpoint(session);
    if (endpoint == nullptr)
        return;
    session->videoEndpoint = endpoint;

    auto lastKeepAlive = Clock::now();
    // Counts empty reads in a row. With udpSilentReads at 3, the fifth one clears udpConnected,
    // and the next datagram sets it again.
    int emptyReads = 0;
    while (session->running) {
        if (msSince(lastKeepAlive) > session->timings.udpKeepAliveMs) {
            sendKeepAlive(endpoint, kKeepStreaming);
            lastKeepAlive = Clock::now();
        }
        int length = 0;
        const ReadOutcome outcome = receiveOne(session, endpoint, buffer.get(), &length);
        if (outcome == ReadOutcome::Stopping)
            break;
        if (outcome == ReadOutcome::Datagram) {
            // Any datagram proves the link, even one the assembler then ignores.
            session->udpConnected = true;
            emptyReads = 0;
            assembler.handleDatagram(buffer.get(), length);
            continue;
        }
        session->sleepWhileRunning(kEmptyReadPauseMs);
        // Tolerate a run of empty reads before calling the device gone.
        if (++emptyReads > session->timings.udpSilentReads + 1)
            session->udpConnected = false;
    }

    // Both ways out of the loop arrive here, so the device is told to stop while the endpoint is
    // still open.
    sendKeepAlive(endpoint, kStopStreaming);
    printf("stop udp thread.\n");
    fflush(stdout);
    // The session's pointer is cleared before the close, so it does not go on naming a closed
    // endpoint.
    session->videoEndpoint = nullptr;
    udpEndpointClose(endpoint);
    session->udpConnected = false;
}
