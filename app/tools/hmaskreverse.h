// The spotlight: dark panels over the whole main window around a clear
// window, framed by eight handles. Dragging a handle resizes the window,
// dragging anywhere else moves it; it swallows every press on the main
// window while it is up. Its close button asks the main window to release it.
#pragma once

#include <QCursor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

namespace Ui {
class HMaskReverse;
}

class HMaskReverse : public QWidget {
    Q_OBJECT

public:
    // The parent is the main window, which the spotlight covers whole; the
    // clear window starts 600 x 300 (handles included), centred.
    explicit HMaskReverse(QWidget* parent);
    ~HMaskReverse() override;

    // The window by the top-left corners of its top-left (x1, y1) and
    // bottom-right (x2, y2) handles.
    struct Corners {
        int x1, y1, x2, y2;
        bool operator==(const Corners& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    };
    // One drag step of the given zone by delta, within a parent of that size.
    static Corners dragged(Corners corners, int zone, QPoint delta, QSize parent);

    Corners corners() const;
    // The window's outer rectangle, handles included.
    QRect windowRect() const;
    int currentZone() const { return hitZone; }

    Ui::HMaskReverse* ui;

signals:
    void s_close(int type);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layOut(Corners corners);
    void computeZones();
    void hitTest(QPoint globalPos);
    void setShade(const QString& style);

    QCursor hoverCursor;
    int parentWidth = 0;
    int parentHeight = 0;
    QPoint lastPos;
    QPoint currentPos;
    QRect parentRect;
    QList<QRect> zoneRects;
    int hitZone = 0;
    QList<QWidget*> panels;
    QList<QLabel*> edgeHandles;
    QList<QLabel*> cornerHandles;
    QString pressedStyle;
    QString releasedStyle;
};
