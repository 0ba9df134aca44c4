// Feeds the linear reader bar patterns made from arbitrary bytes: the first
// byte chooses whether they go straight to the symbology rows as element
// widths, or are drawn as bars into an image that the whole reader
// (locator, scan lines, rows) decodes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "barvex.h"
#include "linear/symbology_table.h"

namespace {

void RowsOnWidths(const uint8_t* data, size_t size)
{
    std::vector<int32_t> widths;
    for (size_t i = 0; i < size && widths.size() < barvex::kMaxLineElements; ++i)
        widths.push_back(16 * (1 + data[i] % 24) + (data[i] >> 5));
    if (widths.empty())
        return;
    barvex::ScanLineContext context{};
    context.widths = widths.data();
    context.elementCount = static_cast<int>(widths.size());
    context.leadQuiet = 16 * (data[0] % 64);
    context.trailQuiet = 16 * (data[size - 1] % 64);
    context.enableMask = 0xFFFFFFFFu;
    if (barvex::RunSymbologyTable(context) && (context.length < 0 || context.length > barvex::kLineTextCapacity))
        __builtin_trap();
}

void ReaderOnBars(const uint8_t* data, size_t size)
{
    const int width = 640, height = 200;
    std::vector<uint8_t> image(static_cast<size_t>(width) * height, 230);
    int x = 40 + data[0] % 20;
    const int slant = static_cast<int8_t>(data[0]) / 16;  // a little lean for the trackers
    for (size_t i = 1; i < size && x < width - 40; ++i) {
        const int w = 1 + data[i] % 8;
        if (i % 2 == 1)
            for (int y = 40; y < height - 40; ++y)
                for (int k = 0; k < w; ++k) {
                    const int xx = x + k + slant * (y - 40) / 40;
                    if (xx >= 0 && xx < width)
                        image[static_cast<size_t>(y) * width + xx] = 25;
                }
        x += w;
    }
    DecodeResults results;
    decDecodeImage(width, height, image.data(), &results);
    if (results.count < 0 || results.count > BARVEX_MAX_RESULTS)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool connected = false;
    if (!connected) {
        decConnect(&connected);
        setParameter(0, 0, 20, 0, 0);  // linear only, one line read accepts
        connected = true;
    }
    if (size < 2)
        return 0;
    if (data[0] & 1)
        RowsOnWidths(data + 1, size - 1);
    else
        ReaderOnBars(data + 1, size - 1);
    return 0;
}
