#include <cstdlib>
#include <cstring>
#include <memory>

#include "front_end.h"
#include "image.h"
#include "stage_log.h"
#include "work_pool.h"

namespace barvex {
namespace {

bool UsableSize(int width, int height)
{
    return width > 0 && height > 0 && width <= BARVEX_MAX_IMAGE_SIDE && height <= BARVEX_MAX_IMAGE_SIDE;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using Owned = std::unique_ptr<T, FreeDeleter>;

void RunLinear(DecodeResults& results)
{
    Owned<LinearArea> area(static_cast<LinearArea*>(std::calloc(1, sizeof(LinearArea))));
    if (!area)
        return;  // no reader runs without its area
    WriteStageLog("C1DDe1_Before");
    CollectLinearResults(*area, results);
    WriteStageLog("C1DDe1_After");
}

Owned<SymbolResult> NewSymbolRecords(int capacity)
{
    return Owned<SymbolResult>(static_cast<SymbolResult*>(std::calloc(capacity, sizeof(SymbolResult))));
}

void RunQr(DecodeResults& results)
{
    Owned<SymbolResult> records = NewSymbolRecords(kQrAreaRecords);
    if (!records)
        return;
    SymbolArea area{records.get(), kQrAreaRecords, 0};
    WriteStageLog("QR_Before");
    CollectQrResults(area, results);
    WriteStageLog("QR_After");
}

void RunDataMatrix(DecodeResults& results)
{
    WriteStageLog("DM_Before");
    Owned<SymbolResult> records = NewSymbolRecords(kDataMatrixAreaRecords);
    if (records) {
        SymbolArea area{records.get(), kDataMatrixAreaRecords, 0};
        CollectDataMatrixResults(area, results);
    }
    WriteStageLog("DM_After");
}

void Smooth(WorkingImage& image)
{
    if (Settings().smoothFlag != 0) {
        SmoothImage5x5(image.pixels, image.width, image.height);
    } else {
        SmoothImage3PointTwice(image.pixels, image.width, image.height);
    }
}

}  // namespace

int DecodeImage(int width, int height, const unsigned char* gray, DecodeResults* results)
{
    // An unusable size is treated like a missing image: results stay untouched.
    if (!IsConnected() || gray == nullptr || results == nullptr || !UsableSize(width, height))
        return BARVEX_DECODE_NO_IMAGE;

    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    Owned<uint8_t> pixels(static_cast<uint8_t*>(std::malloc(size)));
    std::memset(results, 0, sizeof *results);
    if (!pixels) {
        WriteStageLog("Dec_Fail");
        return BARVEX_DECODE_NONE;
    }
    std::memcpy(pixels.get(), gray, size);
    WorkingImage& image = CurrentImage();
    image = WorkingImage{pixels.get(), width, height};
    SetCallerPixels(gray);
    SelectImageSampler(image.pixels, width, height);

    Smooth(image);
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
    pixels.reset();
    if (results->count > 0) {
        WriteStageLog("Dec_Suc");
        return BARVEX_DECODE_FOUND;
    }
    WriteStageLog("Dec_Fail");
    return BARVEX_DECODE_NONE;
}

}  // namespace barvex
