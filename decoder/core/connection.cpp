#include <cstring>
#include <new>

#include "front_end.h"
#include "session.h"
#include "work_pool.h"

namespace barvex {

// Connected for the rest of the process after the first decConnect. The
// readers keep their working planes in their own state.
bool IsConnected()
{
    return Session().connected;
}

int Connect(const void* block)
{
    Session().connected = true;
    WorkPoolReset();
    DecoderOptions* options = new (std::nothrow) DecoderOptions{};
    if (options != nullptr) {
        const ReaderHooks& readers = Readers();
        // The option table is rebuilt from defaults, so a type mask set
        // before this call does not last; without a linear reader it stays empty.
        std::memset(Settings().symbologyOptions, 0, sizeof(SymbologyOptionTable));
        if (readers.connectLinear != nullptr)
            readers.connectLinear(*options);
        if (readers.connectQr != nullptr)
            readers.connectQr();
        if (readers.connectDataMatrix != nullptr)
            readers.connectDataMatrix();
        delete options;
    }
    return block != nullptr ? 0 : -1;
}

}  // namespace barvex
