// Page orientation over Tesseract's orientation and script detection.
#include "tilvorn.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cmath>

#include "logger.h"
#include "ocrengine.h"
#include "ocrpage.h"

// ---- Glyph scale ----
// Orientation detection reads characters best at a certain size: pages from a
// camera often carry text too small for it, and it then answers confidently
// wrong. The page is scaled so its characters come out near that size.
namespace tilvorn {

namespace {

// The size at which the detector's character shapes are most reliable.
constexpr float kDetectorGlyphSize = 20.0f;
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 4.0f;
// Beyond this the detection takes seconds without reading any better.
constexpr double kMaxScaledPixels = 24e6;

}  // namespace

float detectionScale(int glyphSize, int width, int height)
{
    if (glyphSize <= 0 || width <= 0 || height <= 0)
        return 1.0f;
    float scale = std::clamp(kDetectorGlyphSize / float(glyphSize), kMinScale, kMaxScale);
    const double pixels = double(width) * height * scale * scale;
    if (pixels > kMaxScaledPixels)
        scale = std::max(kMinScale, float(std::sqrt(kMaxScaledPixels / (double(width) * height))));
    return scale;
}

Pix* readPageForDetection(const char* path)
{
    Pix* read = pixRead(path);
    if (!read)
        return nullptr;
    Pix* grey = pixConvertTo8(read, 0);
    pixDestroy(&read);
    if (!grey)
        return nullptr;
    // Under uneven light the detector's one threshold blackens the darker
    // part of the page: it sees the page levelled.
    if (Pix* levelled = ocrcore::levelledPage(grey)) {
        pixDestroy(&grey);
        grey = levelled;
    }
    const float scale = detectionScale(ocrcore::medianGlyphSize(grey), pixGetWidth(grey), pixGetHeight(grey));
    if (scale == 1.0f)
        return grey;
    Pix* scaled = scale > 1.0f ? pixScaleGrayLI(grey, scale, scale) : pixScaleAreaMap(grey, scale, scale);
    if (!scaled)
        return grey;
    pixDestroy(&grey);
    return scaled;
}

}  // namespace tilvorn

// ---- Orientation ----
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
