#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "front_end.h"
#include "image.h"
#include "work_pool.h"

namespace barvex {
namespace {

bool UsableSize(int width, int height)
{
    return width > 0 && height > 0 && width <= BARVEX_MAX_IMAGE_SIDE && height <= BARVEX_MAX_IMAGE_SIDE;
}

// Storage kept from one picture to the next. Fresh blocks of a few hundred
// KB per picture went to the system and back every time, and clearing and
// faulting them in cost more than reading a small picture.

// The working copy's storage: it grows to the largest picture seen, up to
// kKeptPixelBytes; a larger one is given back after its decode.
constexpr size_t kKeptPixelBytes = size_t{1} << 24;

struct PixelStore {
    uint8_t* data = nullptr;
    size_t capacity = 0;

    ~PixelStore() { release(); }
    uint8_t* reserve(size_t size)
    {
        if (size > capacity) {
            release();
            data = static_cast<uint8_t*>(std::malloc(size));
            capacity = data != nullptr ? size : 0;
        }
        return data;
    }
    void trim()
    {
        if (capacity > kKeptPixelBytes)
            release();
    }
    void release()
    {
        std::free(data);
        data = nullptr;
        capacity = 0;
    }
};

// The readers' result areas, zero between decodes as a fresh area would be.
// A reader fills records 0 .. count - 1 only, so clearing those after the
// collector has copied them is enough. QR and Data Matrix take turns in one
// list: the QR records are copied before the Data Matrix reader starts.
struct ResultAreas {
    LinearArea linear;
    SymbolResult symbols[std::max(kQrAreaRecords, kDataMatrixAreaRecords)];
};

PixelStore g_pixels;
ResultAreas g_areas{};

template <class Record>
void ClearFilledRecords(Record* records, int capacity)
{
    const int filled = std::clamp(records[0].count, 1, capacity);
    std::memset(records, 0, sizeof(Record) * static_cast<size_t>(filled));
}

void RunLinear(DecodeResults& results)
{
    LinearArea& area = g_areas.linear;
    WriteStageLog("C1DDe1_Before");
    CollectLinearResults(area, results);
    WriteStageLog("C1DDe1_After");
    ClearFilledRecords(area.records, kLinearAreaRecords);
    area.valid = 0;
}

void RunQr(DecodeResults& results)
{
    SymbolArea area{g_areas.symbols, kQrAreaRecords, 0};
    WriteStageLog("QR_Before");
    CollectQrResults(area, results);
    WriteStageLog("QR_After");
    ClearFilledRecords(area.records, area.capacity);
}

void RunDataMatrix(DecodeResults& results)
{
    WriteStageLog("DM_Before");
    SymbolArea area{g_areas.symbols, kDataMatrixAreaRecords, 0, results.count};
    CollectDataMatrixResults(area, results);
    ClearFilledRecords(area.records, area.capacity);
    WriteStageLog("DM_After");
}

// The working copy of the caller's picture, smoothed on the way in.
void CopySmoothed(const uint8_t* gray, WorkingImage& image)
{
    if (Settings().smoothFlag != 0) {
        std::memcpy(image.pixels, gray, static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        SmoothImage5x5(image.pixels, image.width, image.height);
    } else {
        SmoothImage3PointTwiceInto(gray, image.pixels, image.width, image.height);
    }
}

}  // namespace

int DecodeImage(int width, int height, const unsigned char* gray, DecodeResults* results)
{
    // An unusable size is treated like a missing image: results stay untouched.
    if (!IsConnected() || gray == nullptr || results == nullptr || !UsableSize(width, height))
        return BARVEX_DECODE_NO_IMAGE;

    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t* pixels = g_pixels.reserve(size);
    std::memset(results, 0, sizeof *results);
    if (pixels == nullptr) {
        WriteStageLog("Dec_Fail");
        return BARVEX_DECODE_NONE;
    }
    WorkingImage& image = CurrentImage();
    image = WorkingImage{pixels, width, height};
    SetCallerPixels(gray);
    SelectImageSampler(image.pixels, width, height);

    CopySmoothed(gray, image);
    WorkPoolReset();
    ClearFieldSelection();

    const int32_t mask = Settings().readerMask;
    if (mask & kReaderLinear)
        RunLinear(*results);
    if (mask & kReaderQr)
        RunQr(*results);
    if (mask & kReaderDataMatrix)
        RunDataMatrix(*results);

    image = WorkingImage{nullptr, 0, 0};
    SetCallerPixels(nullptr);
    g_pixels.trim();
    if (results->count > 0) {
        WriteStageLog("Dec_Suc");
        return BARVEX_DECODE_FOUND;
    }
    WriteStageLog("Dec_Fail");
    return BARVEX_DECODE_NONE;
}

}  // namespace barvex
