/*
 * Runs one decode from the caller's grey picture to the filled result struct. The picture is
 * smoothed into a session-owned buffer published as the current image, then the enabled readers
 * run in turn over it. Each reader fills a record area kept in the session, its collector appends
 * to the shared results, and the area is wiped for the next user. The decode needs an earlier
 * connect, and the image pointers are valid only while it runs.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "front_end.h"
#include "image.h"
#include "session.h"
#include "work_pool.h"

namespace barvex {
namespace {

bool UsableSize(int width, int height)
{
    return width > 0 && height > 0 && width <= BARVEX_MAX_IMAGE_SIDE && height <= BARVEX_MAX_IMAGE_SIDE;
}

template <class Record>
void ClearFilledRecords(Record* records, int capacity)
{
    // At least one record is wiped because the first holds the count: 0 clears one record, 7
    // clears seven, 250 with capacity 100 clears 100.
    const int filled = std::clamp(records[0].count, 1, capacity);
    std::memset(records, 0, sizeof(Record) * static_cast<size_t>(filled));
}

void RunLinear(DecodeResults& results)
{
    LinearArea& area = Session().areas.linear;
    WriteStageLog("C1DDe1_Before");
    CollectLinearResults(area, results);
    WriteStageLog("C1DDe1_After");
    ClearFilledRecords(area.records, kLinearAreaRecords);
    area.valid = 0;
}

void RunQr(DecodeResults& results)
{
    SymbolArea area{Session().areas.symbols, kQrAreaRecords, 0};
    WriteStageLog("QR_Before");
    CollectQrResults(area, results);
    WriteStageLog("QR_After");
    // The Data Matrix reader reuses these records and its collector goes by the count without
    // checking valid, so a leftover QR count would be reported as Data Matrix symbols.
    ClearFilledRecords(area.records, area.capacity);
}

void RunDataMatrix(DecodeResults& results)
{
    WriteStageLog("DM_Before");
    SymbolArea area{Session().areas.symbols, kDataMatrixAreaRecords, 0, results.count};
    CollectDataMatrixResults(area, results);
    ClearFilledRecords(area.records, area.capacity);
    WriteStageLog("DM_After");
}

// The working copy of the caller's picture, smoothed on the way in.
void CopySmoothed(const uint8_t* gray, WorkingImage& image)
{
    if (Settings().smoothFlag != 0) {
        SmoothImage5x5Into(gray, image.pixels, image.width, image.height);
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
    PixelStore& store = Session().pixels;
    uint8_t* pixels = store.reserve(size);
    // Cleared before the buffer check, so a failed reservation still leaves an empty result.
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

    // Linear must come first, since its collector restarts the count at 0 and would drop earlier
    // results. Mask 5 runs linear, then Data Matrix.
    const int32_t mask = Settings().readerMask;
    if (mask & kReaderLinear)
        RunLinear(*results);
    if (mask & kReaderQr)
        RunQr(*results);
    if (mask & kReaderDataMatrix)
        RunDataMatrix(*results);

    image = WorkingImage{nullptr, 0, 0};
    SetCallerPixels(nullptr);
    store.trim();
    if (results->count > 0) {
        WriteStageLog("Dec_Suc");
        return BARVEX_DECODE_FOUND;
    }
    WriteStageLog("Dec_Fail");
    return BARVEX_DECODE_NONE;
}

}  // namespace barvex
