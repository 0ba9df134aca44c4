// The serial channel: raw datagrams to and from the device's port 52100.
#include <gtest/gtest.h>

#include <string>

#include "kestrom.h"
#include "sim_camera.h"

namespace {

using sim::Bytes;

// Owns one channel for the length of a test. A failed ASSERT returns from the test body at once,
// and the destructor still closes the socket then.
struct Handle {
    UdpEndpoint* h;
    explicit Handle(const char* ip) : h(KQ_InitUartSocket(ip)) {}
    ~Handle() { KQ_DeinitUartSocket(h); }
};

TEST(SerialChannel, RoundTripsData)
{
    sim::SimCamera camera;  // its serial line is looped back
    Handle uart(camera.ip());
    ASSERT_NE(uart.h, nullptr);
    char buffer[KQ_UART_BUFFER_BYTES];

    const std::string line = "AT+ZOOM=3\r\n";
    ASSERT_EQ(KQ_UartSendData(uart.h, line.data(), static_cast<int>(line.size())), static_cast<int>(line.size()));
    ASSERT_EQ(KQ_UartRecvData(uart.h, buffer), static_cast<int>(line.size()));
    EXPECT_EQ(std::string(buffer, line.size()), line);

    // A datagram that fills the buffer exactly. Values step by 7 and wrap at 256 (index 37 gives
    // 259, stored as 3), and since 7 is odd the pattern repeats only after 256 bytes, so shifted
    // or lost data shows up in the comparison.
    std::string full(KQ_UART_BUFFER_BYTES, '\0');
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<char>(i * 7);
    ASSERT_EQ(KQ_UartSendData(uart.h, full.data(), static_cast<int>(full.size())), KQ_UART_BUFFER_BYTES);
    ASSERT_EQ(KQ_UartRecvData(uart.h, buffer), KQ_UART_BUFFER_BYTES);
    EXPECT_EQ(std::string(buffer, full.size()), full);

    EXPECT_EQ(KQ_UartSendData(uart.h, "", 0), 0);  // an empty datagram
    // Zero is a successful receive of an empty datagram, distinct from the -1 that means failure.
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), 0);

    auto received = camera.serialReceived();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], Bytes(line.begin(), line.end()));
    EXPECT_TRUE(received[2].empty());
}

TEST(SerialChannel, ReceiveFailsBeforeSendAndAfterSilence)
{
    sim::SimCamera camera;
    // With the echo on, the "x" below would come back and end the second receive with 1 instead of
    // a time-out.
    camera.setSerialEcho(false);
    Handle uart(camera.ip());
    char buffer[KQ_UART_BUFFER_BYTES];
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), -1);  // no local port yet
    ASSERT_EQ(KQ_UartSendData(uart.h, "x", 1), 1);
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), -1);  // the 200 ms wait ends
}

TEST(SerialChannel, OversizedDatagramIsNotDelivered)
{
    sim::SimCamera camera;
    camera.setSerialEcho(false);
    Handle uart(camera.ip());
    ASSERT_EQ(KQ_UartSendData(uart.h, "x", 1), 1);
    // Waiting here makes sure the camera has the datagram before it is told to send.
    ASSERT_TRUE(camera.waitForSerial(1, 5000));
    char buffer[KQ_UART_BUFFER_BYTES];
    camera.sendSerial(Bytes(KQ_UART_BUFFER_BYTES + 1, 'o'), sim::SimCamera::Source::Device);
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), -1);
    camera.sendSerial(Bytes(3, 'k'), sim::SimCamera::Source::Device);
    // Getting 3 here shows that the failed receive used up the oversized datagram and that the
    // channel still works.
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), 3);
}

TEST(SerialChannel, OnlyTheDeviceCanAnswerOrRedirect)
{
    sim::SimCamera camera;
    camera.setSerialEcho(false);
    Handle uart(camera.ip());
    char buffer[KQ_UART_BUFFER_BYTES];
    ASSERT_EQ(KQ_UartSendData(uart.h, "1", 1), 1);
    ASSERT_TRUE(camera.waitForSerial(1, 5000));

    // Another host's data is dropped and does not steer the channel.
    camera.sendSerial({'e', 'v', 'i', 'l'}, sim::SimCamera::Source::OtherAddress);
    EXPECT_EQ(KQ_UartRecvData(uart.h, buffer), -1);
    // Arrival on the device port shows that the foreign datagram left the peer unchanged.
    ASSERT_EQ(KQ_UartSendData(uart.h, "2", 1), 1);
    ASSERT_TRUE(camera.waitForSerial(2, 5000));

    // The device answering from another port becomes the peer.
    camera.sendSerial({'h', 'i'}, sim::SimCamera::Source::DeviceOtherPort);
    ASSERT_EQ(KQ_UartRecvData(uart.h, buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "hi");
    ASSERT_EQ(KQ_UartSendData(uart.h, "3", 1), 1);
    // Sent after the redirect, so it reaches the other port, not 52100.
    ASSERT_EQ(KQ_UartSendData(uart.h, "4", 1), 1);
    camera.sendSerial({'b', 'a', 'c', 'k'}, sim::SimCamera::Source::Device);
    // Receiving is what moves the peer, so this must come before "5" is sent; otherwise that would
    // go to the other port too.
    ASSERT_EQ(KQ_UartRecvData(uart.h, buffer), 4);  // back to 52100
    ASSERT_EQ(KQ_UartSendData(uart.h, "5", 1), 1);
    // The device port gets "1", "2" and "5"; "3" and "4" are the two on the other port.
    ASSERT_TRUE(camera.waitForSerial(3, 5000));
    ASSERT_TRUE(camera.waitForSerialOnOtherPort(2, 5000));
    auto onDevicePort = camera.serialReceived();
    EXPECT_EQ(onDevicePort.back(), Bytes{'5'});
    EXPECT_EQ(camera.serialReceivedOnOtherPort(), (std::vector<Bytes>{{'3'}, {'4'}}));
}

TEST(SerialChannel, BadAddressesAndNullHandles)
{
    EXPECT_EQ(KQ_InitUartSocket("camera.local"), nullptr);
    EXPECT_EQ(KQ_InitUartSocket(nullptr), nullptr);
    char buffer[KQ_UART_BUFFER_BYTES];
    EXPECT_EQ(KQ_UartSendData(nullptr, "x", 1), -1);
    EXPECT_EQ(KQ_UartRecvData(nullptr, buffer), -1);
    KQ_DeinitUartSocket(nullptr);
    sim::SimCamera camera;
    Handle uart(camera.ip());
    // From here the handle is valid, so each -1 is down to the bad data pointer, length or buffer.
    EXPECT_EQ(KQ_UartSendData(uart.h, nullptr, 3), -1);
    EXPECT_EQ(KQ_UartSendData(uart.h, "x", -1), -1);
    EXPECT_EQ(KQ_UartRecvData(uart.h, nullptr), -1);
}

}  // namespace
