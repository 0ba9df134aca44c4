#include "ocrrecognize.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>
#include <vector>

#include "logger.h"
#include "ocrengine.h"
#include "ocrpage.h"

namespace ocrcore {

namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed bytes come
// back as themselves, so nothing is lost.
char32_t nextCodePoint(const std::string& text, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra && i + extra >= text.size())
        extra = 0;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += 1 + extra;
    return cp;
}

bool isCjk(char32_t cp)
{
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||  // vertical forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // extension planes
}

// A word read with less confidence than this may well be misread.
constexpr float kSureWordConfidence = 70.0f;

struct Reading {
    std::string text;
    int words = 0;
    int unsureWords = 0;  // read with less than kSureWordConfidence

    int sureWords() const { return words - unsureWords; }
};

// A levelled reading of small print sure of every word cannot be bettered by
// a second, unlevelled reading: not worth the time that reading takes.
bool worthReadingUnlevelled(const Reading& levelled)
{
    return levelled.words == 0 || levelled.unsureWords > 0;
}

// The two readings of a page differ by a few misread characters, and the
// misread ones are those the engine is unsure of: the reading with fewer
// unsure words holds fewer errors. (Their confidences added up differ by
// less than one word's and chose the worse reading about as often.)
// A reading may leave out only words the other was unsure of: one of part
// of the page has few unsure words because it has few words.
bool readsBetter(const Reading& unlevelled, const Reading& levelled)
{
    if (unlevelled.words < levelled.sureWords())
        return false;
    return levelled.words == 0 || unlevelled.unsureWords < levelled.unsureWords;
}

Reading readPage(tesseract::TessBaseAPI& api, Pix* page)
{
    Reading reading;
    api.SetImage(page);
    // Without a stored resolution Tesseract assumes 70 dpi and misjudges text sizes.
    if (pixGetXRes(page) <= 0)
        api.SetSourceResolution(300);
    std::unique_ptr<char[]> result(api.GetUTF8Text());
    if (result)
        reading.text = result.get();
    std::unique_ptr<tesseract::ResultIterator> words(api.GetIterator());
    if (words && !words->Empty(tesseract::RIL_WORD)) {
        do {
            if (words->Confidence(tesseract::RIL_WORD) < kSureWordConfidence)
                ++reading.unsureWords;
            ++reading.words;
        } while (words->Next(tesseract::RIL_WORD));
    }
    api.Clear();
    return reading;
}

}  // namespace

std::string tidyRecognisedText(const std::string& utf8)
{
    // Split into code points with their byte ranges, then keep a space only
    // when not both neighbours are CJK.
    struct Glyph {
        char32_t cp;
        size_t from, to;
    };
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < utf8.size();) {
        const size_t from = i;
        const char32_t cp = nextCodePoint(utf8, i);
        glyphs.push_back({cp, from, i});
    }
    std::string out;
    out.reserve(utf8.size());
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const char32_t cp = glyphs[g].cp;
        if (cp == U' ') {
            size_t next = g;
            while (next < glyphs.size() && glyphs[next].cp == U' ')
                ++next;
            const bool lineEnd = next == glyphs.size() || glyphs[next].cp == U'\n';
            const bool betweenCjk = g > 0 && next < glyphs.size() && isCjk(glyphs[g - 1].cp) && isCjk(glyphs[next].cp);
            if (lineEnd || betweenCjk) {
                g = next - 1;
                continue;
            }
        }
        out.append(utf8, glyphs[g].from, glyphs[g].to - glyphs[g].from);
    }
    return out;
}

bool recognizeFile(Engine& engine, const std::string& path, const RecognizeOptions& options, std::string& text)
{
    text.clear();
    PixPtr source(pixRead(path.c_str()));
    if (!source) {
        LOGW("text recognition: cannot read \"%s\"", path.c_str());
        return false;
    }
    bool smallPrint = false;
    PixPtr levelled(pageForEngine(source.get(), options.border, options.minLongSide, true, &smallPrint));
    if (!levelled)
        return false;
    Reading best;
    const bool ran = engine.withApi([&](tesseract::TessBaseAPI& api) {
        api.SetPageSegMode(tesseract::PSM_AUTO);
        api.SetVariable("preserve_interword_spaces", options.keepSpacing ? "1" : "0");
        best = readPage(api, levelled.get());
        // Levelling the background takes strokes from small print: when the
        // engine is unsure of words of such a page, it is read unlevelled as
        // well, and the reading with fewer unsure words is kept.
        if (!smallPrint || !worthReadingUnlevelled(best))
            return;
        PixPtr plain(pageForEngine(source.get(), options.border, options.minLongSide, false));
        if (!plain)
            return;
        Reading unlevelled = readPage(api, plain.get());
        if (readsBetter(unlevelled, best))
            best = std::move(unlevelled);
    });
    if (!ran)
        return false;
    text = tidyRecognisedText(best.text);
    return true;
}

}  // namespace ocrcore
