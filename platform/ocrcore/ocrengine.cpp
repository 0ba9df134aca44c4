#include "ocrengine.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "logger.h"
#include "ocrpaths.h"

namespace ocrcore {

namespace {

// Tesseract keeps its loaded data in a cache that it creates on the first
// load and checks for leftovers when the program ends. Engines that live as
// long as the program must let go of that data first, so they are ended by
// an exit handler registered after the cache exists.
std::mutex registryMutex;
// Never destroyed: engines that are statics themselves leave it during exit.
std::vector<Engine*>& liveEngines()
{
    static auto* engines = new std::vector<Engine*>;
    return *engines;
}

void endLiveEngines()
{
    std::vector<Engine*> engines;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        engines.swap(liveEngines());
    }
    for (Engine* engine : engines)
        engine->end();
}

void registerLiveEngine(Engine* engine)
{
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(endLiveEngines); });
    std::lock_guard<std::mutex> lock(registryMutex);
    liveEngines().push_back(engine);
}

void forgetLiveEngine(Engine* engine)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    auto& engines = liveEngines();
    engines.erase(std::remove(engines.begin(), engines.end(), engine), engines.end());
}

}  // namespace

Engine::CNumericLocale::CNumericLocale()
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved = current ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
}

Engine::CNumericLocale::~CNumericLocale()
{
    std::setlocale(LC_NUMERIC, saved.c_str());
}

Engine::Engine() = default;

Engine::~Engine()
{
    forgetLiveEngine(this);
    end();
}

void Engine::end()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (api) {
        api->End();
        api.reset();
    }
}

bool Engine::init(const std::string& languages)
{
    const std::string dir = tessdataDir();
    if (languages.empty() || dir.empty()) {
        LOGW("text recognition data missing: no language data in \"%s\"", dir.c_str());
        return false;
    }
    std::stringstream parts(languages);
    std::string lang;
    while (std::getline(parts, lang, '+')) {
        if (!languageAvailable(lang)) {
            LOGW("text recognition data missing: %s/%s.traineddata", dir.c_str(), lang.c_str());
            return false;
        }
    }

    auto fresh = std::make_unique<tesseract::TessBaseAPI>();
    // osd data only exists for the legacy engine.
    const tesseract::OcrEngineMode mode =
        languages == "osd" ? tesseract::OEM_TESSERACT_ONLY : tesseract::OEM_DEFAULT;
    std::lock_guard<std::mutex> lock(mutex);
    CNumericLocale guard;
    if (fresh->Init(dir.c_str(), languages.c_str(), mode) != 0) {
        LOGW("text recognition engine failed to load \"%s\" from %s", languages.c_str(), dir.c_str());
        return false;
    }
    const bool first = !api;
    if (api)
        api->End();
    api = std::move(fresh);
    langs = languages;
    if (first)
        registerLiveEngine(this);
    LOGI("text recognition engine ready: %s from %s", languages.c_str(), dir.c_str());
    return true;
}

bool Engine::ready() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return api != nullptr;
}

}  // namespace ocrcore
