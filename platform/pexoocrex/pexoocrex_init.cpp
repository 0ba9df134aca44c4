// Start-up of the export recognition engine: the language data loads on a
// thread of its own, shared with the read-aloud engine, and the first
// recognition waits for it.
#include "pexoocrex.h"

#include "logger.h"
#include "ocrengine.h"

int fnInitOCR()
{
    const std::string languages = ocrcore::currentLanguages();
    if (languages.empty() || !ocrcore::sharedEngine(languages).startLoading()) {
        LOGW("fnInitOCR failed: no text recognition data");
        return -1;
    }
    return 0;
}
