// The PexoOCREx layer: start-up and recognition for the OCR export.
#include "pexoocrex.h"

#include <string>

#include "logger.h"
#include "ocrengine.h"
#include "ocrrecognize.h"

// ---- Start-up ----
// Start-up of the export recognition engine: only checks that the language
// data is there. The data, shared with the read-aloud engine, is loaded by the
// first recognition.
int fnInitOCR()
{
    const std::string languages = ocrcore::currentLanguages();
    if (languages.empty() || !ocrcore::sharedEngine(languages).available()) {
        LOGW("fnInitOCR failed: no text recognition data");
        return -1;
    }
    return 0;
}

// ---- Recognition ----
// Recognition for the OCR export. The numeric arguments tune the page before
// recognition: the first int is a border in pixels in the paper's shade, the second the
// length a smaller page's longer side is enlarged to; 0 picks the engine's
// standard for either. The floats and bools belong to a detector this engine
// does not have and are not used. Field reading keeps the spacing between
// words, as a page layout needs.
namespace {

constexpr int kStandardBorder = 50;
constexpr int kStandardMinLongSide = 1024;

const char* recognise(const char* imagePath, int border, int minLongSide, bool keepSpacing)
{
    // Valid until the calling thread's next call, as callers expect.
    thread_local std::string result;
    result.clear();
    const std::string languages = ocrcore::currentLanguages();
    if (!imagePath || languages.empty())
        return result.c_str();
    ocrcore::RecognizeOptions options;
    options.border = border > 0 ? border : kStandardBorder;
    options.minLongSide = minLongSide > 0 ? minLongSide : kStandardMinLongSide;
    options.keepSpacing = keepSpacing;
    ocrcore::recognizeFile(ocrcore::sharedEngine(languages), imagePath, options, result);
    return result.c_str();
}

}  // namespace

const char* fnPexoOCREx(const char* imagePath, int border, int minLongSide, float, float, float, float, bool, bool)
{
    return recognise(imagePath, border, minLongSide, false);
}

const char* fnPexoOCRField(char* imagePath, int border, int minLongSide, float, float, float, float, bool, bool)
{
    return recognise(imagePath, border, minLongSide, true);
}
