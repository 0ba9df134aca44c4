// The Zentrope read-aloud recognition layer: its handles, start-up and recognition.
#include "zentrope.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logger.h"
#include "ocrengine.h"
#include "ocrrecognize.h"

// ---- The handle ----
// What an OcrInit handle holds. The engine is the program's shared one for
// the current languages; results are kept per calling thread (see
// Recognition below), so the handle itself never changes after OcrInit.
struct ZentropeHandle {
    int threads = 1;
};

// Whether p is a handle OcrInit returned.
bool isZentropeHandle(const void* p);

// ---- Start-up ----
// Start-up of the read-aloud recognition engine. The four model files are
// looked up and logged; Tesseract does the recognition either way, so only
// its language data decides whether a handle comes back. The data, shared with
// the export engine, is loaded by the first recognition: OcrInit returns at
// once.
namespace {

void logModelFile(const char* role, const char* path)
{
    const std::string given = path ? path : "";
    const std::string found = ocrcore::resolveModelPath(given);
    if (found.empty())
        LOGI("ocr %s model \"%s\" not found beside the program or in the working folder", role, given.c_str());
    else
        LOGI("ocr %s model: %s", role, found.c_str());
}

std::mutex handlesMutex;
// Handles live until the program ends.
std::vector<std::unique_ptr<ZentropeHandle>>& handles()
{
    static auto* all = new std::vector<std::unique_ptr<ZentropeHandle>>;
    return *all;
}

}  // namespace

bool isZentropeHandle(const void* p)
{
    std::lock_guard<std::mutex> lock(handlesMutex);
    return p && std::any_of(handles().begin(), handles().end(),
                            [p](const std::unique_ptr<ZentropeHandle>& h) { return h.get() == p; });
}

void* OcrInit(const char* detModel, const char* clsModel, const char* recModel, const char* keysFile, int threads)
{
    logModelFile("det", detModel);
    logModelFile("cls", clsModel);
    logModelFile("rec", recModel);
    logModelFile("keys", keysFile);

    const std::string languages = ocrcore::currentLanguages();
    if (languages.empty() || !ocrcore::sharedEngine(languages).available()) {
        LOGW("OcrInit failed: no text recognition data");
        return nullptr;
    }
    auto handle = std::make_unique<ZentropeHandle>();
    handle->threads = threads;
    ZentropeHandle* result = handle.get();
    std::lock_guard<std::mutex> lock(handlesMutex);
    handles().push_back(std::move(handle));
    return result;
}

// ---- Recognition ----
// Recognition for read-aloud. A caller runs OcrDetect, OcrGetLen and
// OcrGetResult in a row on one thread; the result lives per handle and per
// calling thread, so jobs on other threads never see or replace it.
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
