// The preview session's TCP receive thread: keeps a connection to the
// device's video port 7060 and feeds what arrives to the frame cutter.
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>

#include "preview_session.h"
#include "tcp_frame_cutter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadBytes = 32 * 1024;

enum class ReadOutcome { Data, Lost, Stopping };

// The socket waits at most one slice per read, so a stop is noticed at once
// and the device's silence is measured slice by slice.
void waitInSlices(int socket, int sliceMs)
{
    timeval tv{};
    tv.tv_sec = sliceMs / 1000;
    tv.tv_usec = (sliceMs % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// One read. A slice that passes without a byte shows on Linux as "would
// block", the same code a non-blocking socket gives; here it only means
// "nothing yet", and silence for the whole time-out is a lost connection,
// just as a close or an error.
ReadOutcome readSome(PreviewSession* session, int socket, uint8_t* buffer, size_t capacity, size_t* got)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(session->timings.tcpSilenceMs);
    for (;;) {
        if (!session->running)
            return ReadOutcome::Stopping;
        const ssize_t n = recv(socket, buffer, capacity, 0);
        if (n > 0) {
            *got = static_cast<size_t>(n);
            return ReadOutcome::Data;
        }
        if (n == 0)
            return ReadOutcome::Lost;  // closed by the device
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReadOutcome::Lost;
        if (Clock::now() >= deadline)
            return ReadOutcome::Lost;
    }
}

}  // namespace

void tcpVideoThread(PreviewSession* session)
{
    kestrom::TcpFrameCutter cutter(session, kestrom::kTcpMaxFrameBytes);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kReadBytes]);
    if (!cutter.ready() || buffer == nullptr) {
        printf("KQ: %d: it fails to malloc! \n", __LINE__);
        fflush(stdout);
        return;
    }
    int socket = 0;
    while (session->running) {
        if (socket == 0) {
            socket = tcpVideoConnect(session->deviceAddress);
            if (socket != 0)
                waitInSlices(socket, session->timings.sliceMs);
            cutter.restart();
            session->sleepWhileRunning(socket != 0 ? session->timings.tcpFirstReadDelayMs
                                                   : session->timings.tcpRetryMs);
            continue;
        }
        size_t got = 0;
        uint8_t* inPlace = cutter.inPlaceWindow(kReadBytes);
        switch (readSome(session, socket, inPlace != nullptr ? inPlace : buffer.get(), kReadBytes, &got)) {
            case ReadOutcome::Data:
                session->tcpConnected = true;
                if (inPlace != nullptr) {
                    cutter.feedInPlace(got);
                } else {
                    cutter.feed(buffer.get(), got);
                }
                break;
            case ReadOutcome::Lost:
                tcpVideoClose(socket);
                socket = 0;
                session->sleepWhileRunning(session->timings.tcpFirstReadDelayMs);
                session->tcpConnected = false;
                session->sleepWhileRunning(1);
                break;
            case ReadOutcome::Stopping:
                break;
        }
    }
    tcpVideoClose(socket);
    session->tcpConnected = false;
}
