// The curtain: an opaque black rectangle over the main window that the
// presenter drags by its middle and resizes by its 36-pixel edges and
// corners. Its close button only hides it; the main window releases it.
#pragma once

#include <QCursor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Ui {
class HMask;
}

class HMask : public QWidget {
    Q_OBJECT

public:
    // The parent is the main window; the curtain starts 600 x 300, centred.
    explicit HMask(QWidget* parent);
    ~HMask() override;

    struct Limits {
        int parentWidth;
        int parentHeight;
        int minWidth;
        int minHeight;
    };
    // One drag step of the given zone by delta, within the limits.
    static QRect dragged(QRect rect, int zone, QPoint delta, const Limits& limits);

    // The zone under a screen position, as a press there would choose it.
    int zoneAt(QPoint globalPos);
    int currentZone() const { return hitZone; }

    Ui::HMask* ui;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void placeDecorations();
    void computeZones();
    void hitTest(QPoint globalPos);

    QCursor hoverCursor;
    int minWidth = 128;
    int minHeight = 128;
    int parentWidth = 0;
    int parentHeight = 0;
    QPoint lastPos;
    QPoint currentPos;
    QRect parentRect;
    QRect maskRect;
    QList<QRect> zoneRects;
    int hitZone = 0;
};
