#include "front_end.h"
#include "linear/linear_driver.h"
#include "linear/linear_options.h"
#include "datamatrix/dm_reader.h"
#include "datamatrix/dm_state.h"
#include "qr_reader.h"
#include "reed_solomon.h"

namespace barvex {
namespace {

// The readers plugged into the front end, run in the fixed order linear, QR,
// Data Matrix. A reader that is built declares its entry points in its own
// header and names them here; null hooks are skipped, so a decode without
// readers finds nothing and returns -1. Each reader keeps what survives from
// one decode to the next in one state struct of its own, reset by its connect hook.
ReaderHooks g_readers{
    /*connectLinear=*/ConnectLinearReader,
    /*connectQr=*/ConnectQrReader,
    /*connectDataMatrix=*/ConnectDataMatrixReader,
    /*readLinear=*/ReadLinearSymbols,
    /*readQr=*/ReadQrSymbols,
    /*readDataMatrix=*/ReadDataMatrixSymbols,
    /*clearFieldSelection=*/ClearGaloisField,
};

}  // namespace

ReaderHooks& Readers()
{
    return g_readers;
}

void ClearFieldSelection()
{
    if (g_readers.clearFieldSelection != nullptr)
        g_readers.clearFieldSelection();
}

}  // namespace barvex
