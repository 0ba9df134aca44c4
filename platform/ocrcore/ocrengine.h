// One Tesseract engine behind a lock. Tesseract's API object is not safe to
// share between threads, so every call on one engine is serialised; init may
// run on the GUI thread and recognition on pool threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace ocrcore {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Loads the languages ("eng", "chi_sim+eng", "osd") from the tessdata
    // folder. False, with the reason logged, when the data is missing.
    bool init(const std::string& languages);
    bool ready() const;
    // Releases the loaded data; the engine is then no longer ready.
    void end();
    const std::string& languages() const { return langs; }

    // Runs fn with the engine's API under its lock and with the C numeric
    // locale Tesseract needs. Returns false when the engine is not ready.
    template <typename Fn>
    bool withApi(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!api)
            return false;
        CNumericLocale guard;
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
        std::string saved;
    };

    mutable std::mutex mutex;
    std::unique_ptr<tesseract::TessBaseAPI> api;
    std::string langs;
};

}  // namespace ocrcore
