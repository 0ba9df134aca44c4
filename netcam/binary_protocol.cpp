/*
 * Translates between BinaryHeader and its 24-byte wire form and builds the request bodies for
 * access-point setup and updates. A body is built first and then handed to buildBinaryRequest,
 * which puts the header in front and fills in the body's length. The body builders write to their
 * output parameters only on success, so a caller's payload is unchanged after a refusal. No state
 * is kept between calls.
 */
#include "binary_protocol.h"

#include <arpa/inet.h>

#include <cstring>

#include "wire.h"

namespace kestrom {

void encodeBinaryHeader(const BinaryHeader& header, uint8_t* out)
{
    wire::putU16(out, header.magic);
    wire::putU16(out + 2, header.command);
    wire::putU32(out + 4, header.sequence);
    wire::putU32(out + 8, static_cast<uint32_t>(header.value));
    wire::putU32(out + 12, header.payloadLength);
    wire::putU32(out + 16, static_cast<uint32_t>(header.second));
    // BinaryHeader has no field for the last four bytes: they are sent as zero, and the decoder
    // skips them.
    wire::putU32(out + 20, 0);
}

// Checks the length only. The magic, the command and whether payloadLength fits the datagram are
// left to the caller.
bool decodeBinaryHeader(const uint8_t* datagram, int length, BinaryHeader* header)
{
    if (length < kBinaryHeaderBytes)
        return false;
    header->magic = wire::getU16(datagram);
    header->command = wire::getU16(datagram + 2);
    header->sequence = wire::getU32(datagram + 4);
    header->value = wire::getI32(datagram + 8);
    header->payloadLength = wire::getU32(datagram + 12);
    header->second = wire::getI32(datagram + 16);
    return true;
}

std::vector<uint8_t> buildBinaryRequest(BinaryHeader header, const std::vector<uint8_t>& payload)
{
    // The header is a by-value copy, so this replaces whatever length the caller had set without
    // changing the caller's own header.
    header.payloadLength = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> out(kBinaryHeaderBytes + payload.size());
    encodeBinaryHeader(header, out.data());
    if (!payload.empty())
        std::memcpy(out.data() + kBinaryHeaderBytes, payload.data(), payload.size());
    return out;
}

namespace {

// A text of exactly the field's size fills it without a terminator.
bool appendPadded(std::vector<uint8_t>& out, const std::string& text)
{
    if (text.size() > static_cast<size_t>(kApTextField))
        return false;
    out.insert(out.end(), text.begin(), text.end());
    // Padding keeps the next field at a fixed offset: a 5-character text gets 27 zeros.
    out.insert(out.end(), kApTextField - text.size(), 0);
    return true;
}

}  // namespace

bool buildAccessPointPayload(int mode, const std::string& ssid, const std::string& password,
                             const std::string* staticIp, std::vector<uint8_t>* payload)
{
    std::vector<uint8_t> out;
    out.reserve(1 + 3 * kApTextField);  // no reallocation leaves a password copy behind
    out.push_back(static_cast<uint8_t>(mode & 0xff));
    bool fits =
        appendPadded(out, ssid) && appendPadded(out, password) && (staticIp == nullptr || appendPadded(out, *staticIp));
    if (!fits) {
        // The SSID and password may already have been appended when a later text fails to fit, so
        // the partial buffer is wiped before it is released.
        explicit_bzero(out.data(), out.size());
        return false;
    }
    *payload = std::move(out);
    return true;
}

bool buildUpdatePayload(uint32_t serverIpNetworkOrder, uint16_t port, const std::string& path,
                        std::vector<uint8_t>* payload, std::string* url)
{
    in_addr server{};
    server.s_addr = serverIpNetworkOrder;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &server, dotted, sizeof dotted);
    std::string text = std::string("url://") + dotted + "/" + path;
    // A cut URL would name another file; refuse it instead.
    if (text.size() >= static_cast<size_t>(kUpdateUrlField) || text.find('\0') != std::string::npos)
        return false;
    std::vector<uint8_t> out(4 + 2 + kUpdateUrlField, 0);
    // Copied byte for byte to keep network order, whereas the port behind it goes through the
    // little-endian writer.
    std::memcpy(out.data(), &serverIpNetworkOrder, 4);
    wire::putU16(out.data() + 4, port);
    std::memcpy(out.data() + 6, text.data(), text.size());
    *payload = std::move(out);
    *url = std::move(text);
    return true;
}

}  // namespace kestrom
