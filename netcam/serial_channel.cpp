// Exports of the serial channel: the device's UART line forwarded as raw UDP
// datagrams on port 52100, around one endpoint held by the caller.
#include "kestrom.h"
#include "socket_layer.h"

namespace {
constexpr int kSerialTimeoutMs = 200;
}

extern "C" {

KESTROM_API UdpEndpoint* KQ_InitUartSocket(const char* ip)
{
    return udpEndpointOpen(ip, kestrom::kSerialPort, kSerialTimeoutMs);
}

KESTROM_API void KQ_DeinitUartSocket(UdpEndpoint* handle)
{
    udpEndpointClose(handle);
}

KESTROM_API int KQ_UartSendData(UdpEndpoint* handle, const char* data, int length)
{
    return udpEndpointSend(handle, data, length);
}

KESTROM_API int KQ_UartRecvData(UdpEndpoint* handle, char* buffer)
{
    return udpEndpointReceive(handle, buffer, KQ_UART_BUFFER_BYTES);
}

}  // extern "C"
