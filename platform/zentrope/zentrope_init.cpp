// Start-up of the read-aloud recognition engine. The four model files are
// looked up and logged; Tesseract does the recognition either way, so only
// its language data decides whether a handle comes back. The data, shared with
// the export engine, is loaded by the first recognition: OcrInit returns at
// once.
#include "zentrope.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logger.h"
#include "ocrengine.h"
#include "zentropehandle.h"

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
