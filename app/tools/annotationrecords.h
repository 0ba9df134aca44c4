// The two annotation records (one pen stroke, one text annotation) and the
// one rule set every annotation layer applies to its entries: a shown list,
// a history list and a cleared flag, giving add, clear, undo and redo; and
// the painting of text annotations.
#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QString>

// Pen shape. The numbers travel through signals and stay fixed.
enum PmDrawType {
    DrawNone = 0,          // drawing off
    DrawPen = 1,           // freehand line (points)
    DrawRubber = 2,        // erases under its path (points)
    DrawSolidCircle = 3,   // filled ellipse (start, end)
    DrawHollowCircle = 4,  // outlined ellipse (start, end)
    DrawSolidRect = 5,     // filled rectangle (start, end)
    DrawHollowRect = 6,    // outlined rectangle (start, end)
    DrawLine = 7,          // straight line (start, end)
};

// One pen stroke, in main-window coordinates. Freehand and rubber strokes
// use only points; the shapes only the two corners.
struct HuabiPizhuStruct {
    PmDrawType type = DrawNone;
    int width = 0;
    QColor color;
    QPoint startPoint;
    QPoint endPoint;
    QList<QPoint> points;
};

// One text annotation. x and y are base coordinates (window position times
// AppContext scaleX/scaleY, truncated); the box size is in pixels.
struct WenziPizhuStruct {
    int x = 0;
    int y = 0;
    QRect rect;
    QString text;
    bool visible = true;
    QString textColor;        // palette name
    QString backgroundColor;  // palette name, "TRANSPARENT" = no box
    QString fontFamily;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

bool operator==(const HuabiPizhuStruct& a, const HuabiPizhuStruct& b);
bool operator==(const WenziPizhuStruct& a, const WenziPizhuStruct& b);

Q_DECLARE_METATYPE(PmDrawType)
Q_DECLARE_METATYPE(HuabiPizhuStruct)
Q_DECLARE_METATYPE(WenziPizhuStruct)

// What the undo dialog shows for one layer.
struct HistoryAvailability {
    bool canUndo = false;
    bool canRedo = false;
    bool canClear = false;
};

// One layer's (shown, history, cleared) triple, as its owner keeps it; null
// members when there is no such layer.
template <typename T>
struct HistoryLists {
    QList<T>* shown = nullptr;
    QList<T>* history = nullptr;
    bool* cleared = nullptr;
};

// The history rules, over a layer's own (shown, history, cleared) triple.
// Invariant kept by all of them: shown is a prefix of history unless cleared.

// Appends e to shown and history. Entries that wait for a redo are dropped
// first: a new entry after an undo ends the redo branch.
template <typename T>
void historyAdd(QList<T>& shown, QList<T>& history, bool& cleared, const T& e)
{
    if (!cleared && history.size() > shown.size())
        history.erase(history.begin() + shown.size(), history.end());
    shown.append(e);
    history.append(e);
}

// Replaces an edited entry in place in both lists, keeping their lengths.
template <typename T>
void historyReplace(QList<T>& shown, QList<T>& history, int index, const T& e)
{
    if (index >= 0 && index < shown.size())
        shown[index] = e;
    if (index >= 0 && index < history.size())
        history[index] = e;
}

template <typename T>
void historyClear(QList<T>& shown, QList<T>& history, bool& cleared)
{
    if (shown.isEmpty())
        return;
    history = shown;
    shown.clear();
    cleared = true;
}

template <typename T>
void historyUndo(QList<T>& shown, QList<T>& history, bool& cleared)
{
    if (cleared) {
        if (shown.isEmpty()) {
            shown = history;  // the clearing is undone
        } else {
            // Entries were added after the clearing: the cleared ones go for good.
            history = shown;
            shown.removeLast();
        }
        cleared = false;
        return;
    }
    if (!shown.isEmpty())
        shown.removeLast();
}

template <typename T>
void historyRedo(QList<T>& shown, const QList<T>& history, bool cleared)
{
    if (cleared || shown.size() >= history.size())
        return;
    shown.append(history.at(shown.size()));
}

template <typename T>
HistoryAvailability historyAvailability(const QList<T>& shown, const QList<T>& history, bool cleared)
{
    HistoryAvailability a;
    a.canUndo = !shown.isEmpty() || cleared;
    a.canRedo = !cleared && shown.size() < history.size();
    a.canClear = !shown.isEmpty();
    return a;
}

// Painting a page's text annotations, the same on all three sub-pages: each
// visible one in list order (later ones on top), its box in the background
// colour, its text, and its underline.
class QPainter;

// skipIndex is the annotation whose text box is open (it shows itself), or -1.
void paintTextAnnotations(QPainter& painter, const QList<WenziPizhuStruct>& texts, int skipIndex);

// The style of the open text box: the annotation's colours, and a dashed
// outline that shows where the note goes while it is typed.
QString textEditBoxStyle(const QString& background, const QString& text);
