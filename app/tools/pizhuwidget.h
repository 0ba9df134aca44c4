// The transparent pen layer over one present sub-page. It keeps its strokes
// under the shared history rules and replays them all at every paint, so
// undo, redo and the rubber work by list edits alone. It takes no pointer
// input itself: the main window forwards its own positions.
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

#include "annotationrecords.h"

class QPainter;

class PizhuWidget : public QWidget {
    Q_OBJECT

public:
    explicit PizhuWidget(QWidget* parent = nullptr);

    void setType(PmDrawType type);
    void setWidth(int pixels);
    void setColor(QColor color);

    void drawPress(int x, int y);
    void drawMove(int x, int y);
    void drawRelease(int x, int y);

    void qingkong();  // clear
    void chexiao();   // undo
    void huifu();     // redo
    bool canUndo() const;
    bool canRedo() const;
    bool canClear() const;
    bool isEmpty() const;

    PmDrawType drawType = DrawNone;
    int strokeWidth = 9;
    QColor strokeColor = QColor(Qt::red);
    QPixmap canvasPixmap;
    QPixmap livePixmap;
    HuabiPizhuStruct currentStroke;
    bool strokesCleared = false;
    QList<HuabiPizhuStruct> strokes;
    QList<HuabiPizhuStruct> strokeHistory;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void extendCurrentStroke(int x, int y);
    void replayStrokes(QPainter& canvas);
    void drawLiveStroke(QPainter& canvas, QPainter& live);
    QRect inkArea() const;
};

// Pen for one stroke: solid, round joins and caps.
QPen pizhuStrokePen(int width, const QColor& color);

// The comparison page's text layer: it owns that page's text annotations,
// which the main window's text tool edits, and paints them between the
// tiles and the pen canvas. Mouse events pass through it.
class MyDrawDuibiPizhu : public QWidget {
    Q_OBJECT

public:
    explicit MyDrawDuibiPizhu(QWidget* parent = nullptr);
    ~MyDrawDuibiPizhu() override;

    QList<WenziPizhuStruct> texts;
    QList<WenziPizhuStruct> textHistory;
    bool textsCleared = false;
    int textEditIndex = -1;  // the annotation whose text box is open; -1 none

protected:
    void paintEvent(QPaintEvent* event) override;
};
