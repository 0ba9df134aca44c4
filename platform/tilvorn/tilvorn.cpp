// Page orientation over Tesseract's orientation and script detection.
#include "tilvorn.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include "glyphscale.h"
#include "logger.h"
#include "ocrengine.h"

namespace {

// Below this Tesseract's guess is no better than chance: leave the page as is.
constexpr float kMinOrientationConfidence = 2.0f;

ocrcore::Engine& osdEngine()
{
    return ocrcore::sharedEngine("osd");
}

}  // namespace

// Returns at once: only checks that the data is there. The first detection
// loads it.
int initModel_orientation()
{
    if (!osdEngine().available()) {
        LOGW("orientation model not loaded: osd data missing");
        return -1;
    }
    return 0;
}

int detect_orientation(std::string imagePath)
{
    if (!osdEngine().ready())
        return -1;
    Pix* pix = tilvorn::readPageForDetection(imagePath.c_str());
    if (!pix) {
        LOGW("orientation: cannot read \"%s\"", imagePath.c_str());
        return -1;
    }
    int result = -1;
    osdEngine().withApi([&](tesseract::TessBaseAPI& api) {
        api.SetImage(pix);
        int degrees = 0;
        float confidence = 0.0f;
        const char* script = nullptr;
        float scriptConfidence = 0.0f;
        if (api.DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence))
            result = confidence < kMinOrientationConfidence ? 0 : (degrees / 90) % 4;
        api.Clear();
    });
    pixDestroy(&pix);
    return result;
}
