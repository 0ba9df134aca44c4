// Palette lookups, skin colours and where a text annotation is drawn.
#include "annotationrecords.h"
#include "appcontext.h"
#include "palette.h"
#include "settings.h"
#include "settings_reset.h"
#include "toolmode.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// Checks AppContext's colour, width, skin and text geometry answers against literal values. Tests
// reach it through ctx(), which first builds the one application object here. They share that
// context and annotation(), so those that change the pen, the text style or the scale put a value
// back before they end.
QGuiApplication& app()
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static like the instance itself.
    static int argc = 1;
    static char name[] = "palette_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication instance(argc, argv);
    return instance;
}

AppContext& ctx()
{
    app();
    return *AppContext::instance();
}

WenziPizhuStruct textObj(int x, int y, int w, int h, int size, bool underline)
{
    WenziPizhuStruct obj;
    obj.x = x;
    obj.y = y;
    obj.rect = QRect(x, y, w, h);
    obj.fontSize = size;
    obj.underline = underline;
    obj.fontFamily = QStringLiteral("Arial");
    obj.textColor = QStringLiteral("#FF0000");
    obj.backgroundColor = QStringLiteral("TRANSPARENT");
    return obj;
}

}  // namespace

// Goes from index to name to colour and back. Two entries with the same colour would fail, since
// one colour can only look up to one index.
TEST(Palette, EveryNameLooksBackUpToItsIndex)
{
    for (int i = 0; i < kPaletteSize; ++i)
        EXPECT_EQ(ctx().paletteIndexOf(QColor(ctx().colorNameAt(i))), i) << i;
}

// Qt's transparent is black with zero alpha, and opaque black gives index 0 too. A near miss such
// as #FFFFFE, one step from white, gives -1 and not the closest entry.
TEST(Palette, ReverseLookup)
{
    const struct {
        const char* colour;
        int index;
    } cases[] = {
        {"TRANSPARENT", 0}, {"#000000", 0}, {"#231f20", 14}, {"#ff0000", 1}, {"#123456", -1}, {"#FFFFFE", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ctx().paletteIndexOf(QColor(QString::fromLatin1(c.colour))), c.index) << c.colour;
}

TEST(Palette, NamesAndPenColourByIndex)
{
    EXPECT_EQ(ctx().colorNameAt(0), QStringLiteral("TRANSPARENT"));
    EXPECT_EQ(ctx().colorNameAt(14), QStringLiteral("#231F20"));
    // Out of the table only through a caller fault: no colour, never a crash.
    EXPECT_EQ(ctx().colorNameAt(15), QStringLiteral("TRANSPARENT"));
    EXPECT_EQ(ctx().colorNameAt(-1), QStringLiteral("TRANSPARENT"));

    // A null colour means penColor() must be invalid: index 0, the transparent entry, is no pen
    // colour, just like an index outside the table. Expected names are lower case because
    // QColor::name() writes them so.
    const struct {
        int index;
        const char* colour;
    } pens[] = {
        {0, nullptr}, {1, "#ff0000"}, {14, "#231f20"}, {15, nullptr}, {-3, nullptr},
    };
    for (const auto& p : pens) {
        annotation().setPenColorIndex(p.index);
        const QColor c = ctx().penColor();
        if (p.colour)
            EXPECT_EQ(c.name(), QString::fromLatin1(p.colour)) << p.index;
        else
            EXPECT_FALSE(c.isValid()) << p.index;
    }
    // The last case left -3 behind; later tests share this setting.
    annotation().setPenColorIndex(1);
}

TEST(Palette, PenWidthsStepByFour)
{
    // Index i, counted from 1, gives 4 * i + 1 pixels: 1 gives 5 and 5 gives 21.
    const int widths[] = {5, 9, 13, 17, 21};
    for (int i = 1; i <= 5; ++i) {
        annotation().setPenWidthIndex(i);
        EXPECT_EQ(ctx().penWidth(), widths[i - 1]);
    }
    // No other width exists: anything else draws with the default one.
    for (int i : {0, 6, -2}) {
        annotation().setPenWidthIndex(i);
        EXPECT_EQ(ctx().penWidth(), 13) << i;
    }
    annotation().setPenWidthIndex(3);
}

TEST(Palette, TextColourNamesFollowTheTextStyle)
{
    AppContext& c = ctx();
    const TextStyle saved = c.textStyle;
    // Holds only while the style is untouched: the text colour comes first, then the background.
    EXPECT_EQ(c.textColorNames(), std::make_pair(QStringLiteral("#231F20"), QStringLiteral("TRANSPARENT")));
    c.textStyle.textColorIndex = 6;
    c.textStyle.backgroundColorIndex = 8;
    EXPECT_EQ(c.textColorNames(), std::make_pair(QStringLiteral("#0094FF"), QStringLiteral("#FFFFFF")));
    c.textStyle = saved;
}

TEST(Skin, StoredIndexPicksColourAndBadValuesFallBack)
{
    // The absent row must stay first, because each later row leaves its value stored. Indices past
    // 4, negative numbers and text that is no number give the colour of index 0.
    const struct {
        const char* stored;
        const char* colour;
    } cases[] = {
        {nullptr, "309DBC"}, {"0", "309DBC"},  {"1", "99FF00"},    {"4", "CC9900"},
        {"5", "309DBC"},     {"-1", "309DBC"}, {"blue", "309DBC"}, {"", "309DBC"},
    };
    resetSettings();
    for (const auto& c : cases) {
        if (c.stored)
            AppContext::writeSetting(QStringLiteral("root/skin"), QString::fromLatin1(c.stored));
        EXPECT_EQ(ctx().skinColour(), QString::fromLatin1(c.colour)) << (c.stored ? c.stored : "absent");
    }
}

TEST(TextObject, BoxBaselineAndUnderline)
{
    AppContext& c = ctx();
    const TextObjRects u = c.textObjRects(textObj(100, 50, 200, 40, 24, true));
    EXPECT_EQ(u.box, QRect(100, 50, 200, 40));
    // Size 24 underlined has offset 12, so the baseline is 50 + 40 - 12 = 78. Without the
    // underline the offset is 7, giving 83.
    EXPECT_EQ(u.origin, QPoint(100, 78));
    EXPECT_EQ(u.underline, QLine(103, 87, 296, 87));

    const TextObjRects plain = c.textObjRects(textObj(100, 50, 200, 40, 24, false));
    EXPECT_EQ(plain.origin, QPoint(100, 83));
    EXPECT_TRUE(plain.underline.isNull());
}

TEST(TextObject, BaselineOffsetBySizeBand)
{
    // Sizes sit on both sides of each step, at 20, 30, 40, 56 and 74. The offsets listed are for
    // underlined text; plain text sits 5 lower.
    const struct {
        int size;
        int offset;
    } bands[] = {
        {8, 8},   {19, 8},  {20, 12}, {29, 12}, {30, 15}, {39, 15},
        {40, 20}, {55, 20}, {56, 25}, {73, 25}, {74, 30}, {200, 30},
    };
    for (const auto& b : bands) {
        EXPECT_EQ(textBaselineOffset(b.size, true), b.offset) << b.size;
        EXPECT_EQ(textBaselineOffset(b.size, false), b.offset - 5) << b.size;
    }
}

TEST(TextObject, PositionIsScaledBackAndTruncatedBoxIsNot)
{
    AppContext& c = ctx();
    c.scaleX = 1.5f;
    c.scaleY = 1.5f;
    const TextObjRects r = c.textObjRects(textObj(100, 50, 200, 40, 24, true));
    c.scaleX = c.scaleY = 1.0f;
    // 100 / 1.5 = 66.7 and 50 / 1.5 = 33.3 lose their fractions, while 200 by 40 stays as stored.
    EXPECT_EQ(r.box, QRect(66, 33, 200, 40));
    EXPECT_EQ(r.origin, QPoint(66, 33 + 40 - 12));
}

TEST(TextObject, FontAndPen)
{
    WenziPizhuStruct obj = textObj(0, 0, 10, 10, 36, true);
    obj.bold = true;
    obj.italic = true;
    const QFont f = ctx().textObjFont(obj);
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.pointSize(), 36);
    // 75 is bold on Qt 5's weight scale.
    EXPECT_EQ(f.weight(), 75);
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.underline());  // drawn as a line instead

    obj.bold = obj.italic = false;
    const QFont g = ctx().textObjFont(obj);
    EXPECT_EQ(g.weight(), QFont::Normal);
    EXPECT_FALSE(g.italic());

    const QPen pen = ctx().textObjPen(obj);
    EXPECT_EQ(pen.width(), 2);
    EXPECT_EQ(pen.color(), QColor(QStringLiteral("#FF0000")));
}
