#include "session.h"

#include <cstring>

#include "datamatrix/dm_reader.h"
#include "datamatrix/dm_state.h"
#include "linear/linear_driver.h"
#include "linear/linear_options.h"
#include "qr_reader.h"
#include "reed_solomon.h"

namespace barvex {
namespace {

// The readers plugged into the front end, run in the fixed order linear, QR,
// Data Matrix. A reader that is built declares its entry points in its own
// header and names them here; null hooks are skipped, so a decode without
// readers finds nothing and returns -1. Each reader keeps what survives from
// one decode to the next in one state struct of its own, reset by its connect hook.
constexpr ReaderHooks kLibraryReaders{
    /*connectLinear=*/ConnectLinearReader,
    /*connectQr=*/ConnectQrReader,
    /*connectDataMatrix=*/ConnectDataMatrixReader,
    /*readLinear=*/ReadLinearSymbols,
    /*readQr=*/ReadQrSymbols,
    /*readDataMatrix=*/ReadDataMatrixSymbols,
    /*clearFieldSelection=*/ClearGaloisField,
};

}  // namespace

SessionState detail::g_session;

SessionState::SessionState() : readers(kLibraryReaders)
{}

ReaderHooks& Readers()
{
    return Session().readers;
}

void ClearFieldSelection()
{
    const ReaderHooks& readers = Session().readers;
    if (readers.clearFieldSelection != nullptr)
        readers.clearFieldSelection();
}

void ResetSession()
{
    SessionState& s = Session();
    s.connected = false;
    s.readers = kLibraryReaders;
    s.reedSolomon.decoder.clearSelection();
    s.reedSolomon.decoder.zeroBlockTest = 0;
    for (auto& byField : s.reedSolomon.generators)
        for (auto& byRoot : byField)
            for (GeneratorRows& rows : byRoot)
                rows = GeneratorRows{};
    s.pixels.release();
    std::memset(&s.areas, 0, sizeof s.areas);
    s.binarize = BinarizeScratch{};
    s.image = WorkingImage{};
    s.callerPixels = nullptr;
    s.sampler = ImageSampler{};
}

}  // namespace barvex
