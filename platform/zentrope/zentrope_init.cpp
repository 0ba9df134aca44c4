// Start-up of the read-aloud recognition engine. The four model files are
// looked up and logged; Tesseract does the recognition either way, so only
// its language data decides whether a handle comes back.
#include "zentrope.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logger.h"
#include "ocrengine.h"
#include "ocrpaths.h"
#include "zentropehandle.h"

namespace {

void logModelFile(const char* role, const char* path)
{
    const std::string given = path ? path : "";
    const std::string found = ocrcore::resolveModelPath(given);
    if (found.empty())
        LOGI("ocr %s model \"%s\" not found beside the program or in the working folder", role,
             given.c_str());
    else
        LOGI("ocr %s model: %s", role, found.c_str());
}

// Handles live until the program ends. Keeping them here frees their engines
// during this library's unload, before Tesseract's own caches go.
void keepHandle(std::unique_ptr<ZentropeHandle> handle)
{
    static std::mutex mutex;
    static std::vector<std::unique_ptr<ZentropeHandle>> handles;
    std::lock_guard<std::mutex> lock(mutex);
    handles.push_back(std::move(handle));
}

}  // namespace

void* OcrInit(const char* detModel, const char* clsModel, const char* recModel, const char* keysFile,
              int threads)
{
    logModelFile("det", detModel);
    logModelFile("cls", clsModel);
    logModelFile("rec", recModel);
    logModelFile("keys", keysFile);

    auto handle = std::make_unique<ZentropeHandle>();
    handle->threads = threads;
    if (!handle->engine.init(ocrcore::defaultLanguages())) {
        LOGW("OcrInit failed: no text recognition data");
        return nullptr;
    }
    ZentropeHandle* result = handle.get();
    keepHandle(std::move(handle));
    return result;
}
