// The decoding session: what the front end and the services the readers
// share keep from call to call, in one struct with its reset. The settings
// (settings.cpp) and the work pool (work_pool.cpp) keep theirs beside it, and
// each reader its own (LinearState, QrReader, DataMatrixState). The exports
// take one lock around every call, so one call at a time uses it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "front_end.h"
#include "image.h"
#include "reed_solomon_state.h"

namespace barvex {

// The working copy's storage, kept from one picture to the next: fresh
// blocks of a few hundred KB per picture went to the system and back every
// time, and clearing and faulting them in cost more than reading a small
// picture. It grows to the largest picture seen, up to kKeptPixelBytes; a
// larger one is given back after its decode.
constexpr size_t kKeptPixelBytes = size_t{1} << 24;

struct PixelStore {
    uint8_t* data = nullptr;
    size_t capacity = 0;

    PixelStore() = default;
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;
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

// The module grid binarizer's scratch, kept between calls: a grid per
// candidate would otherwise allocate each time. Column extremes of one
// block row's window (held padded) and every column's threshold.
struct BinarizeScratch {
    std::vector<uint8_t> low, high, windowLow, windowHigh;
    std::vector<uint8_t> thresholds;
};

struct SessionState {
    SessionState();  // as after loading the library

    // For the rest of the process.
    bool connected = false;  // set by the first decConnect
    ReaderHooks readers{};   // the readers plugged in; tests stand in for them
    ReedSolomonState reedSolomon;

    // Storage kept between decodes.
    PixelStore pixels;
    ResultAreas areas{};
    BinarizeScratch binarize;

    // One decode: the image and the caller's pixels are empty between
    // decodes; the sampler is set up afresh for each picture.
    WorkingImage image{};
    const uint8_t* callerPixels = nullptr;  // the caller's picture as it came in
    ImageSampler sampler{};
};

namespace detail {
extern SessionState g_session;  // the one instance (session.cpp)
}  // namespace detail

// Inline: the sampler reads it for every point.
inline SessionState& Session()
{
    return detail::g_session;
}

// Everything as after loading the library: not connected, the library's own
// readers, no field selected, storage given back (for tests; the exports
// never call it).
void ResetSession();

}  // namespace barvex
