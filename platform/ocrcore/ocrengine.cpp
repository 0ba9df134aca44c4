#include "ocrengine.h"
#include "ocrlanguages.h"

#include <omp.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <sstream>
#include <vector>

#include "logger.h"

namespace ocrcore {

namespace {

// Tesseract keeps loaded dictionaries in a cache of its own, a static it
// creates on first use and empties when the program ends. Engines that live
// until the program ends must let go of their data before that, so an exit
// handler registered after the cache exists ends them (handlers run in the
// reverse order of registration), waiting for a load still in progress on a
// job's thread.
std::mutex registryMutex;
// Never destroyed: the exit handler runs after ordinary statics may be gone.
std::vector<Engine*>& liveEngines()
{
    static auto* engines = new std::vector<Engine*>;
    return *engines;
}

// Set by the exit handler: a job still running then may not begin a load that
// nothing would wait for.
std::atomic<bool> closing{false};

void endLiveEngines()
{
    closing = true;
    std::vector<Engine*> engines;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        engines = liveEngines();
    }
    for (Engine* engine : engines)
        engine->end();
}

// Before the first load, on the thread that asks for it: what a load still
// running at exit uses must be made before the handler is registered, so it
// is destroyed only after the handler has waited for the load.
void prepareForExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI::ClearPersistentCache();                     // creates the cache
        LOGD("text recognition loads its data for the first recognition");  // creates the log
        std::atexit(endLiveEngines);
    });
}

std::vector<std::string> splitLanguages(const std::string& languages)
{
    std::vector<std::string> parts;
    std::stringstream stream(languages);
    std::string lang;
    while (std::getline(stream, lang, '+'))
        if (!lang.empty())
            parts.push_back(lang);
    return parts;
}

std::mutex languageMutex;
std::string chosenLanguages = "chi_sim+eng";

}  // namespace

// Per thread: the C numeric locale for this thread only, so a load on one
// thread never changes how another thread, or the GUI, formats numbers.
Engine::CNumericLocale::CNumericLocale()
{
    locale_t base = duplocale(LC_GLOBAL_LOCALE);
    locale_t c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
    if (!c && base)
        freelocale(base);
    numeric = c;
    previous = c ? uselocale(c) : locale_t(nullptr);
}

Engine::CNumericLocale::~CNumericLocale()
{
    if (numeric) {
        uselocale(previous);
        freelocale(numeric);
    }
}

void Engine::keepToThisThread()
{
    omp_set_max_active_levels(0);
}

Engine::Engine(std::string languages) : langs(std::move(languages))
{
    std::lock_guard<std::mutex> lock(registryMutex);
    liveEngines().push_back(this);
}

Engine::~Engine()
{
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto& engines = liveEngines();
        engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
    }
    end();
}

bool Engine::available() const
{
    const std::string dir = tessdataDir();
    const std::vector<std::string> parts = splitLanguages(langs);
    if (parts.empty() || dir.empty()) {
        LOGW("text recognition data missing: no language data in \"%s\"", dir.c_str());
        return false;
    }
    for (const std::string& lang : parts) {
        if (!languageAvailable(lang)) {
            LOGW("text recognition data missing: %s/%s.traineddata", dir.c_str(), lang.c_str());
            return false;
        }
    }
    return true;
}

bool Engine::loadBegun()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state != State::Unloaded;
}

bool Engine::ready()
{
    std::unique_lock<std::mutex> lock(stateMutex);
    if (state == State::Unloaded) {
        if (closing || !available())
            return false;
        prepareForExit();
        state = State::Loading;
        lock.unlock();
        load();
        lock.lock();
    }
    stateChanged.wait(lock, [this] { return state != State::Loading; });
    return state == State::Loaded;
}

void Engine::load()
{
    const std::string dir = tessdataDir();
    // osd data only exists for the legacy engine.
    const tesseract::OcrEngineMode mode = langs == "osd" ? tesseract::OEM_TESSERACT_ONLY : tesseract::OEM_DEFAULT;
    auto fresh = std::make_unique<tesseract::TessBaseAPI>();
    bool loaded = false;
    {
        CNumericLocale guard;
        keepToThisThread();
        loaded = fresh->Init(dir.c_str(), langs.c_str(), mode) == 0;
    }
    if (loaded) {
        std::lock_guard<std::mutex> lock(apiMutex);
        api = std::move(fresh);
        LOGI("text recognition engine ready: %s from %s", langs.c_str(), dir.c_str());
    } else {
        LOGW("text recognition engine failed to load \"%s\" from %s", langs.c_str(), dir.c_str());
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        state = loaded ? State::Loaded : State::Unloaded;
    }
    stateChanged.notify_all();
}

void Engine::end()
{
    std::unique_lock<std::mutex> stateLock(stateMutex);
    stateChanged.wait(stateLock, [this] { return state != State::Loading; });
    std::lock_guard<std::mutex> apiLock(apiMutex);
    if (api) {
        api->End();
        api.reset();
    }
    state = State::Unloaded;
}

Engine& sharedEngine(const std::string& languages)
{
    static std::mutex mutex;
    static auto* engines = new std::map<std::string, std::unique_ptr<Engine>>;  // kept until exit
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<Engine>& engine = (*engines)[languages];
    if (!engine)
        engine = std::make_unique<Engine>(languages);
    return *engine;
}

std::string currentLanguages()
{
    std::string chosen;
    {
        std::lock_guard<std::mutex> lock(languageMutex);
        chosen = chosenLanguages;
    }
    std::string present;
    for (const std::string& lang : splitLanguages(chosen)) {
        if (languageAvailable(lang))
            present += (present.empty() ? "" : "+") + lang;
    }
    return present;
}

void setLanguages(const std::string& languages)
{
    std::lock_guard<std::mutex> lock(languageMutex);
    chosenLanguages = languages;
}

}  // namespace ocrcore

// ---- The layers' language choice (ocrlanguages.h) ----
void ocrSetLanguages(const char* languages)
{
    ocrcore::setLanguages(languages ? languages : "");
}
