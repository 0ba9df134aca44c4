// The scan page's picture: the latest frame scaled to the widget and, while
// manual crop is on, the user's selection rectangle drawn in red.
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>

class MyVideo : public QLabel {
    Q_OBJECT

public:
    explicit MyVideo(QWidget* parent = nullptr);

    void setImage(QImage img);
    void clearImage();
    void clearSelection();
    // The selection normalised to a top-left corner and a non-negative size;
    // also stored back as the selection.
    QRect selectionRect();

    QImage image;
    // Press corner as top-left, drag corner as bottom-right, not normalised.
    QRect selection;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The code viewfinder over the scan view: everything outside a centred
// frame is dimmed. It only paints; its creator shows and releases it.
class HCodeScan : public QWidget {
    Q_OBJECT

public:
    HCodeScan(QWidget* parent, QRect area);

    QWidget* frame() const { return widget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* widget;  // the clear frame in the middle
};
