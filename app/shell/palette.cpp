/*
 * Turns stored palette, skin and pen-width indices into colours and pixels, and works out the
 * font, pen and screen geometry for drawing a text annotation. The name, pen and reverse lookups
 * share one colour table, so its order fixes what an index means. For text, the position is scaled
 * from base to screen coordinates first, then the baseline and underline are measured up from the
 * box's bottom edge.
 */
#include "palette.h"

#include "annotationrecords.h"
#include "appcontext.h"
#include "settings.h"
#include "toolmode.h"

const char* const YansePalette[kPaletteSize] = {
    "TRANSPARENT", "#FF0000", "#FF8A00", "#FFD600", "#70FF00", "#00FFE0", "#0094FF", "#9E00FF",
    "#FFFFFF",     "#DEDEDE", "#B7B7B7", "#8E8E8E", "#676767", "#3E3E3E", "#231F20",
};

const char* const SkinColours[kSkinCount] = {"309DBC", "99FF00", "FF33FF", "990000", "CC9900"};

int textBaselineOffset(int fontSize, bool underline)
{
    // Ascending order matters, as the first band whose limit exceeds the size wins: size 20 skips
    // the first band and gets 12, or 7 without underline. Sizes from 74 up keep 30.
    static const struct {
        int below;
        int offset;
    } bands[] = {{20, 8}, {30, 12}, {40, 15}, {56, 20}, {74, 25}};
    int offset = 30;
    for (const auto& band : bands) {
        if (fontSize < band.below) {
            offset = band.offset;
            break;
        }
    }
    return underline ? offset : offset - 5;
}

namespace {

bool inPalette(int index)
{
    return index >= 0 && index < kPaletteSize;
}

// Base coordinates back to the screen, truncated toward zero.
int toScreen(int base, float scale)
{
    // A zero or negative scale counts as 1, which avoids dividing by zero.
    return static_cast<int>(static_cast<float>(base) / (scale > 0.0f ? scale : 1.0f));
}

}  // namespace

QString AppContext::colorNameAt(int index) const
{
    // Out of range only through a caller fault: treat it as "no colour".
    return QString::fromLatin1(YansePalette[inPalette(index) ? index : 0]);
}

std::pair<QString, QString> AppContext::textColorNames() const
{
    return {colorNameAt(textStyle.textColorIndex), colorNameAt(textStyle.backgroundColorIndex)};
}

int AppContext::paletteIndexOf(const QColor& colour) const
{
    const QString name = colour.name().toUpper();
    if (name == QLatin1String("#000000"))
        return 0;
    // Entry 0 is a word, not a hex code, so the search starts at 1; -1 means the colour is not in
    // the palette.
    for (int i = 1; i < kPaletteSize; ++i) {
        if (name == QLatin1String(YansePalette[i]))
            return i;
    }
    return -1;
}

QColor AppContext::penColor() const
{
    if (annotation().penColorIndex() < 1 || annotation().penColorIndex() >= kPaletteSize)
        return QColor();
    return QColor(QString::fromLatin1(YansePalette[annotation().penColorIndex()]));
}

int penWidthPixels(int index)
{
    // Only the five widths of the pen palette exist.
    if (index < 1 || index > 5)
        index = kPenWidthDefaultIndex;
    // Choices 1 to 5 give 5, 9, 13, 17 and 21 pixels.
    return index * 4 + 1;
}

int AppContext::penWidth() const
{
    return penWidthPixels(annotation().penWidthIndex());
}

QString AppContext::skinColour() const
{
    return QString::fromLatin1(SkinColours[readIntSetting(settingkeys::skin, 0, kSkinCount - 1)]);
}

QFont AppContext::textObjFont(const WenziPizhuStruct& obj) const
{
    QFont font(obj.fontFamily, obj.fontSize);
    font.setStyle(obj.italic ? QFont::StyleItalic : QFont::StyleNormal);
    if (obj.bold)
        font.setWeight(QFont::Bold);
    return font;
}

TextObjRects AppContext::textObjRects(const WenziPizhuStruct& obj) const
{
    // Only the position is scaled; width and height are used as stored.
    const int sx = toScreen(obj.x, scaleX);
    const int sy = toScreen(obj.y, scaleY);
    const int w = obj.rect.width();
    const int h = obj.rect.height();
    TextObjRects r;
    r.box = QRect(sx, sy, w, h);
    r.origin = QPoint(sx, sy + h - textBaselineOffset(obj.fontSize, obj.underline));
    if (obj.underline)
        r.underline = QLine(sx + 3, sy + h - 3, sx + w - 4, sy + h - 3);
    return r;
}

QPen AppContext::textObjPen(const WenziPizhuStruct& obj) const
{
    return QPen(QColor(obj.textColor), 2);
}
