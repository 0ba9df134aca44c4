// Start-up of the export recognition engine: only checks that the language
// data is there. The data, shared with the read-aloud engine, is loaded by the
// first recognition.
#include "pexoocrex.h"

#include "logger.h"
#include "ocrengine.h"

int fnInitOCR()
{
    const std::string languages = ocrcore::currentLanguages();
    if (languages.empty() || !ocrcore::sharedEngine(languages).available()) {
        LOGW("fnInitOCR failed: no text recognition data");
        return -1;
    }
    return 0;
}
