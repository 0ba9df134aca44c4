// One Tesseract engine for one language set, behind a lock. Tesseract's API
// object is not safe to share between threads, so every call on one engine is
// serialised. Loading the language data takes from a fraction of a second to
// many seconds on a busy machine and about a hundred megabytes, so nothing is
// loaded at start-up: the first recognition loads it on its own (job) thread
// and any other recognition meanwhile waits for that load.
#pragma once

#include <locale.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace ocrcore {

class Engine {
public:
    // languages: "eng", "chi_sim+eng", "osd", ...
    explicit Engine(std::string languages);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::string& languages() const { return langs; }

    // Whether the language data is there to load, without loading it; false,
    // with the reason logged, when a file is missing.
    bool available() const;
    // Whether a load has begun (and not been ended) yet.
    bool loadBegun();
    // Loaded at return: waits for a load in progress on another thread, or
    // loads on the calling thread. False when the data cannot be loaded.
    bool ready();
    // Releases the loaded data (waiting for a load in progress first).
    void end();

    // Runs fn with the engine's API under its lock and with the C numeric
    // locale Tesseract needs, once the engine is loaded (see ready()).
    // Returns false when it cannot be loaded.
    template <typename Fn>
    bool withApi(Fn&& fn)
    {
        if (!ready())
            return false;
        std::lock_guard<std::mutex> lock(apiMutex);
        if (!api)
            return false;
        CNumericLocale guard;
        keepToThisThread();
        fn(*api);
        return true;
    }

private:
    // Qt sets the user's locale; Tesseract parses its data with "C".
    class CNumericLocale {
    public:
        CNumericLocale();
        ~CNumericLocale();

    private:
        locale_t numeric = nullptr;
        locale_t previous = nullptr;
    };

    // Tesseract would spread its work over threads that spin while they wait:
    // on a busy machine that makes it several times slower and takes the
    // cores the live picture needs. Its parallel parts run on the calling
    // thread instead (a per-thread setting).
    static void keepToThisThread();

    enum class State { Unloaded, Loading, Loaded };

    // The load itself, on the thread that first asks for the engine.
    void load();

    const std::string langs;
    std::mutex stateMutex;
    std::condition_variable stateChanged;
    State state = State::Unloaded;

    std::mutex apiMutex;
    std::unique_ptr<tesseract::TessBaseAPI> api;
};

// The program's one engine for a language set, made on first use and kept
// until the program ends: every layer that recognises the same languages
// shares it, so each set is loaded once.
Engine& sharedEngine(const std::string& languages);

// The language set recognition uses now ("chi_sim+eng" or "eng"), as the
// program last chose it with setLanguages, limited to the data present; the
// default is chi_sim+eng. Empty when no data is present at all.
std::string currentLanguages();
void setLanguages(const std::string& languages);

// ---- Files (ocrpaths.cpp) ----
// Where the recognition layers find their files: model files beside the
// program first, then in the working folder; Tesseract's language data in
// TESSDATA_PREFIX or the system's tessdata folder.

// The folder of the running program, without a trailing '/'.
std::string programDir();

// A relative model path resolved against the program folder, then the
// working folder; the first that names an existing file, else an empty text.
// Absolute paths are kept as they are when the file exists.
std::string resolveModelPath(const std::string& path);

// The tessdata folder in use: TESSDATA_PREFIX when set, else the system's.
std::string tessdataDir();

// Whether "<lang>.traineddata" is present in the tessdata folder.
bool languageAvailable(const std::string& lang);

}  // namespace ocrcore
