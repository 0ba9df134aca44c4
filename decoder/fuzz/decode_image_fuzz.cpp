// Feeds decDecodeImage arbitrary sizes and pixels. The first bytes choose the
// size (including zero, negative and oversized values) and the settings, Micro
// QR included; the rest are pixels, repeated to fill the image the size asks for.
#include <cstdint>
#include <cstring>
#include <vector>

#include "barvex.h"
#include "qr_micro.h"

namespace {

int32_t ReadInt16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool connected = false;
    if (!connected) {
        decConnect(&connected);
        connected = true;
    }
    if (size < 6)
        return 0;
    // Sizes up to 511 px keep each run fast; odd values of the sign bits give
    // negative and zero sizes, and a flag asks for one oversized side.
    int32_t width = ReadInt16(data) % 512;
    int32_t height = ReadInt16(data + 2) % 512;
    const uint8_t flags = data[4];
    if (flags & 0x80)
        width = BARVEX_MAX_IMAGE_SIDE + 1 + (flags & 0x7);
    setParameter(flags & 3, (flags >> 2) & 7, data[5], static_cast<char>((flags >> 5) & 1), 0);
    barvex::SetMicroQrEnabled((flags >> 6) & 1);  // the internal switch, no export
    const uint8_t* pixels = data + 6;
    const size_t available = size - 6;

    std::vector<uint8_t> image;
    if (width > 0 && height > 0 && width <= BARVEX_MAX_IMAGE_SIDE && available > 0) {
        image.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = pixels[i % available];
    }
    std::vector<uint8_t> copy = image;
    DecodeResults results;
    std::memset(&results, 0xA5, sizeof results);
    const int status = decDecodeImage(width, height, image.empty() ? nullptr : image.data(), &results);
    if (status != BARVEX_DECODE_NO_IMAGE && (results.count < 0 || results.count > BARVEX_MAX_RESULTS))
        __builtin_trap();
    if (image != copy)
        __builtin_trap();  // the caller's image must never change
    return 0;
}
