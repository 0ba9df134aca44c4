// The history rules shared by every annotation layer, driven by small scripts:
// a lower-case letter adds that entry, C clears, U undoes, R redoes.
#include "annotationrecords.h"

#include <gtest/gtest.h>

namespace {

struct Layer {
    QList<QChar> shown;
    QList<QChar> history;
    bool cleared = false;
};

QString text(const QList<QChar>& list)
{
    QString s;
    for (QChar c : list)
        s += c;
    return s;
}

Layer run(const char* script)
{
    Layer l;
    for (const char* p = script; *p; ++p) {
        const QChar op = QLatin1Char(*p);
        if (op == QLatin1Char('C'))
            historyClear(l.shown, l.history, l.cleared);
        else if (op == QLatin1Char('U'))
            historyUndo(l.shown, l.history, l.cleared);
        else if (op == QLatin1Char('R'))
            historyRedo(l.shown, l.history, l.cleared);
        else if (op.isLower())
            historyAdd(l.shown, l.history, l.cleared, op);
    }
    return l;
}

struct Case {
    const char* script;
    const char* shown;
    const char* history;
    bool cleared;
    bool canUndo;
    bool canRedo;
    bool canClear;
};

}  // namespace

TEST(AnnotationHistory, RulesFollowEachScript)
{
    const Case cases[] = {
        // script        shown   history cleared undo   redo   clear
        {"", "", "", false, false, false, false},
        {"C", "", "", false, false, false, false},  // nothing to clear
        {"ab", "ab", "ab", false, true, false, true},
        {"abC", "", "ab", true, true, false, false},
        {"abCU", "ab", "ab", false, true, false, true},   // clearing undone
        {"abCCU", "ab", "ab", false, true, false, true},  // second clear is a no-op
        {"abCR", "", "ab", true, true, false, false},     // no redo while cleared
        {"abCc", "c", "abc", true, true, false, true},    // added after a clearing
        {"abCcU", "", "c", false, false, true, false},    // a and b are gone for good
        {"abCcUR", "c", "c", false, true, false, true},
        {"abCcUUR", "c", "c", false, true, false, true},
        {"abCcCU", "c", "c", false, true, false, true},
        {"abU", "a", "ab", false, true, true, true},
        {"abUR", "ab", "ab", false, true, false, true},
        {"abURR", "ab", "ab", false, true, false, true},  // second redo does nothing
        {"abcUUU", "", "abc", false, false, true, false},
        {"abcUUUU", "", "abc", false, false, true, false},      // fourth undo does nothing
        {"abcUUURRR", "abc", "abc", false, true, false, true},  // back in their old order
        {"abUC", "", "a", true, true, false, false},            // clear drops the waiting redo
        {"abUCU", "a", "a", false, true, false, true},
        // A new entry after an undo ends the redo branch.
        {"abcUUd", "ad", "ad", false, true, false, true},
        {"abcUUdR", "ad", "ad", false, true, false, true},
        {"abcUUdU", "a", "ad", false, true, true, true},
        {"abcUUdUR", "ad", "ad", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Layer l = run(c.script);
        EXPECT_EQ(text(l.shown), QString::fromLatin1(c.shown));
        EXPECT_EQ(text(l.history), QString::fromLatin1(c.history));
        EXPECT_EQ(l.cleared, c.cleared);
        const HistoryAvailability a = historyAvailability(l.shown, l.history, l.cleared);
        EXPECT_EQ(a.canUndo, c.canUndo);
        EXPECT_EQ(a.canRedo, c.canRedo);
        EXPECT_EQ(a.canClear, c.canClear);
    }
}

TEST(AnnotationHistory, ReplaceEditsBothListsInPlace)
{
    Layer l = run("abcU");
    historyReplace(l.shown, l.history, 1, QChar('x'));
    EXPECT_EQ(text(l.shown), QStringLiteral("ax"));
    EXPECT_EQ(text(l.history), QStringLiteral("axc"));
    historyReplace(l.shown, l.history, 5, QChar('y'));  // out of range: untouched
    EXPECT_EQ(text(l.history), QStringLiteral("axc"));
}

TEST(AnnotationRecords, ListsHoldIndependentCopies)
{
    HuabiPizhuStruct stroke;
    stroke.type = DrawPen;
    stroke.width = 13;
    stroke.color = QColor(QStringLiteral("#FF0000"));
    stroke.points = {QPoint(1, 2), QPoint(3, 4)};
    QList<HuabiPizhuStruct> shown, history;
    bool cleared = false;
    historyAdd(shown, history, cleared, stroke);
    stroke.points.append(QPoint(5, 6));  // the caller keeps drawing into its own record
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().points.size(), 2);
    EXPECT_EQ(history.first(), shown.first());
    EXPECT_FALSE(shown.first() == stroke);

    WenziPizhuStruct a;
    EXPECT_EQ(a.x, 0);
    EXPECT_TRUE(a.rect.isNull());
    EXPECT_TRUE(a.text.isEmpty() && a.textColor.isEmpty() && a.backgroundColor.isEmpty() && a.fontFamily.isEmpty());
    WenziPizhuStruct b = a;
    b.underline = true;
    EXPECT_FALSE(a == b);
}
