// The five exported functions: thin C entry points over the front end.
#include <cstring>

#include "barvex.h"
#include "front_end.h"

extern "C" {

BARVEX_API int decConnect(const void* block)
{
    return barvex::Connect(block);
}

BARVEX_API void setParameter(int mode, int readerSet, int level, char smooth, char log)
{
    barvex::SetParameters(mode, readerSet, level, smooth, log);
}

BARVEX_API void setC1DDecType(int mask)
{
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
    return barvex::DecodeImage(width, height, gray, results);
}

}  // extern "C"
