// The five exported functions: thin C entry points over the front end.
#include <cstring>
#include <mutex>

#include "barvex.h"
#include "front_end.h"

namespace {

// The readers work on module-level state (pool, options, block store, the
// Reed-Solomon decoder): callers on several threads take turns.
std::mutex g_calls;

}  // namespace

extern "C" {

BARVEX_API int decConnect(const void* block)
{
    const std::lock_guard<std::mutex> lock(g_calls);
    return barvex::Connect(block);
}

BARVEX_API void setParameter(int mode, int readerSet, int level, char smooth, char log)
{
    const std::lock_guard<std::mutex> lock(g_calls);
    barvex::SetParameters(mode, readerSet, level, smooth, log);
}

BARVEX_API void setC1DDecType(int mask)
{
    const std::lock_guard<std::mutex> lock(g_calls);
    barvex::SetLinearTypeMask(mask);
}

BARVEX_API char* decGetAPIRevision(char* buffer)
{
    if (buffer != nullptr)
        std::memcpy(buffer, "2.01.000", BARVEX_REVISION_LENGTH);
    return buffer;
}

BARVEX_API int decDecodeImage(int width, int height, const unsigned char* gray, DecodeResults* results)
{
    const std::lock_guard<std::mutex> lock(g_calls);
    return barvex::DecodeImage(width, height, gray, results);
}

}  // extern "C"
