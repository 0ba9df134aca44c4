// Recognition for read-aloud. A caller runs OcrDetect, OcrGetLen and
// OcrGetResult in a row on one thread; the result lives per handle and per
// calling thread, so jobs on other threads never see or replace it.
#include "zentrope.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "ocrengine.h"
#include "ocrrecognize.h"
#include "zentropehandle.h"

namespace {

// A camera page framed and enlarged as for the export.
constexpr int kBorder = 50;
constexpr int kMinLongSide = 1024;

std::string& lastResult(void* handle)
{
    thread_local std::map<void*, std::string> results;
    return results[handle];
}

}  // namespace

unsigned char OcrDetect(void* handle, const char* folder, const char* fileName, const OcrOptions*)
{
    if (!isZentropeHandle(handle) || !folder || !fileName)
        return 0;
    std::string& result = lastResult(handle);
    result.clear();
    const std::string languages = ocrcore::currentLanguages();
    if (languages.empty())
        return 0;
    ocrcore::RecognizeOptions options;
    options.border = kBorder;
    options.minLongSide = kMinLongSide;
    const bool read =
        ocrcore::recognizeFile(ocrcore::sharedEngine(languages), std::string(folder) + fileName, options, result);
    return read ? 1 : 0;
}

int OcrGetLen(void* handle)
{
    if (!isZentropeHandle(handle))
        return 0;
    return static_cast<int>(lastResult(handle).size()) + 1;
}

void OcrGetResult(void* handle, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const std::string& text = isZentropeHandle(handle) ? lastResult(handle) : std::string();
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
