#include "ocrpage.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ocrcore {

namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Print whose marks are smaller than this is read with words lost: a camera
// picture of a whole sheet at about 80 dots an inch has marks of 7 pixels.
// The engine reads such print best enlarged to about this size, and print at
// this size or larger as it is.
constexpr int kReadableGlyphSize = 12;
constexpr float kMaxEnlargement = 3.0f;
// Beyond this recognition takes many seconds without reading any better.
constexpr double kMaxEnlargedPixels = 24e6;
// Fewer marks than this say nothing about the print's size.
constexpr size_t kMinMarks = 10;
// Dark after the background is levelled to 200.
constexpr int kInkThreshold = 130;
// The paper's brightness is measured on the page made this many times
// smaller, over squares this many of its pixels wide: 44 pixels of the page,
// wider than a character of any print read here, so no stroke counts as paper.
constexpr int kBackgroundReduction = 4;
constexpr int kBackgroundSquare = 11;

// Replaces page with made when made is not null.
void keep(PixPtr& page, Pix* made)
{
    if (made)
        page.reset(made);
}

// The page with its lines of text turned level. The engine reads a page whose
// lines run three degrees or more clockwise (or six anticlockwise) as no text
// at all: a page the outline cut could not turn, such as a paper running past
// the picture's edge, came back empty. The library finds the lines' angle
// from the print alone and leaves a page whose angle it cannot tell as it is.
Pix* levelLines(Pix* grey)
{
    l_float32 angle = 0.0f, confidence = 0.0f;
    return pixFindSkewAndDeskew(grey, 0, &angle, &confidence);
}

// The grey most of the page shows: its paper, white once levelled. A frame
// of white around paper left darker by uneven light moved the engine's one
// threshold for the page until the darker paper read as ink.
l_uint32 paperShade(Pix* grey)
{
    l_uint32 shade = 255;
    pixGetRankValue(grey, 2, 0.5f, &shade);
    return shade;
}

Pix* enlarged(Pix* grey, int minLongSide, bool* smallPrint)
{
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    float factor = enlargementForPrint(medianGlyphSize(grey), width, height);
    if (smallPrint)
        *smallPrint = factor > 1.0f;
    const int longSide = std::max(width, height);
    if (minLongSide > 0 && longSide > 0 && longSide < minLongSide)
        factor = std::max(factor, float(minLongSide) / float(longSide));
    return factor > 1.0f ? pixScale(grey, factor, factor) : nullptr;
}

}  // namespace

Pix* pageForEngine(Pix* source, int border, int minLongSide, bool level, bool* smallPrint)
{
    PixPtr page(pixConvertTo8(source, 0));
    if (!page)
        return nullptr;
    if (level)
        keep(page, levelledPage(page.get()));
    keep(page, levelLines(page.get()));
    keep(page, enlarged(page.get(), minLongSide, smallPrint));
    if (border > 0)
        keep(page, pixAddBorder(page.get(), border, paperShade(page.get())));
    return page.release();
}

Pix* levelledPage(Pix* grey)
{
    if (!grey || pixGetDepth(grey) != 8)
        return nullptr;
    // Background to 200 (the library keeps it below white so nothing clips),
    // then 200 stretched to white. The background is the brightest of each
    // square around a point: averaged between the marks of small tiles, it
    // took the strokes' soft edges for paper and brightened thin strokes
    // (Chinese print most) away.
    Pix* levelled = pixBackgroundNormMorph(grey, nullptr, kBackgroundReduction, kBackgroundSquare, 200);
    if (!levelled)
        return nullptr;
    pixGammaTRC(levelled, levelled, 1.0f, 0, 200);
    pixCopyResolution(levelled, grey);
    return levelled;
}

int medianGlyphSize(Pix* grey)
{
    if (!grey)
        return 0;
    // Levelling the background first keeps uneven light and blank paper from
    // turning into marks.
    PixPtr levelled(pixBackgroundNormSimple(grey, nullptr, nullptr));
    PixPtr ink(pixThresholdToBinary(levelled ? levelled.get() : grey, kInkThreshold));
    if (!ink)
        return 0;
    Boxa* marks = pixConnCompBB(ink.get(), 8);
    if (!marks)
        return 0;
    // Pictures and rules are far larger than characters; specks far smaller.
    const int largest = std::min(pixGetWidth(grey), pixGetHeight(grey)) / 8;
    std::vector<int> sizes;
    for (int i = 0; i < boxaGetCount(marks); ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(marks, i, &x, &y, &w, &h) != 0)
            continue;
        const int size = std::max(w, h);
        if (size >= 3 && size <= largest)
            sizes.push_back(size);
    }
    boxaDestroy(&marks);
    if (sizes.size() < kMinMarks)
        return 0;
    auto middle = sizes.begin() + std::ptrdiff_t(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
}

float enlargementForPrint(int glyphSize, int width, int height)
{
    if (glyphSize <= 0 || glyphSize >= kReadableGlyphSize || width <= 0 || height <= 0)
        return 1.0f;
    float factor = std::min(kMaxEnlargement, float(kReadableGlyphSize) / float(glyphSize));
    const double pixels = double(width) * height * factor * factor;
    if (pixels > kMaxEnlargedPixels)
        factor = float(std::sqrt(kMaxEnlargedPixels / (double(width) * height)));
    return std::max(1.0f, factor);
}

}  // namespace ocrcore
