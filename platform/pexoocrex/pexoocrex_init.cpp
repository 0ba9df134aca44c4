// Start-up of the export recognition engine.
#include "pexoocrex.h"

#include "logger.h"
#include "ocrengine.h"
#include "pexoengine.h"
#include "ocrpaths.h"

ocrcore::Engine& pexoEngine()
{
    static ocrcore::Engine engine;
    return engine;
}

int fnInitOCR()
{
    if (pexoEngine().ready())
        return 0;
    if (!pexoEngine().init(ocrcore::defaultLanguages())) {
        LOGW("fnInitOCR failed: no text recognition data");
        return -1;
    }
    return 0;
}
