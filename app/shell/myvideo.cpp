/*
 * Two widgets of the scan page. MyVideo keeps the latest image and a selection that the mouse
 * handlers change only while manual crop is on, and paints both itself instead of letting QLabel
 * draw. HCodeScan dims its whole area except the rectangle its child widget covers.
 */
#include "myvideo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QtGlobal>

#include "scanstate.h"

MyVideo::MyVideo(QWidget* parent) : QLabel(parent)
{
    show();
}

void MyVideo::setImage(QImage img)
{
    image = img;
    update();
}

void MyVideo::clearImage()
{
    image = QImage();
    update();
}

void MyVideo::clearSelection()
{
    selection = QRect();
}

QRect MyVideo::selectionRect()
{
    const QPoint a = selection.topLeft();
    const QPoint b = selection.bottomRight();
    // Dragging up and left leaves the corners swapped: a press at (100, 80) released at (40, 30)
    // becomes x 40, y 30, 60 wide and 50 high.
    selection = QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(b.x() - a.x()), qAbs(b.y() - a.y()));
    return selection;
}

void MyVideo::mousePressEvent(QMouseEvent* event)
{
    if (!scanPage().scanManualCrop())
        return;
    selection.setTopLeft(event->pos());
    // Both corners start on the pressed point, which is how the release handler recognises a click
    // without a drag.
    selection.setBottomRight(event->pos());
}

void MyVideo::mouseMoveEvent(QMouseEvent* event)
{
    if (!scanPage().scanManualCrop())
        return;
    // No repaint is asked for here; the new rectangle shows with the next one, such as setImage
    // requests.
    selection.setBottomRight(event->pos());
}

void MyVideo::mouseReleaseEvent(QMouseEvent*)
{
    if (!scanPage().scanManualCrop())
        return;
    // A click without a drag leaves no selection.
    if (selection.topLeft() == selection.bottomRight())
        selection = QRect();
}

void MyVideo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 5));
    painter.setBrush(Qt::NoBrush);
    if (!image.isNull())
        painter.drawImage(rect(), image);
    if (scanPage().scanManualCrop())
        painter.drawRect(selection);
}

HCodeScan::HCodeScan(QWidget* parent, QRect area) : QWidget(parent)
{
    setObjectName(QStringLiteral("HCodeScan"));
    resize(940, 557);
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(60, 60, 500, 350);

    if (!area.isEmpty()) {
        setGeometry(area);
        // Uses the size setGeometry has just given: an area of 940 x 557 puts the 500 x 350 frame
        // at (220, 103).
        widget->move((width() - widget->width()) / 2, (height() - widget->height()) / 2);
        widget->setStyleSheet(QStringLiteral("border:1px solid #000;"));
    }
}

void HCodeScan::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hole follows the child's current geometry, so moving the child moves the clear part too.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(widget->geometry())));
    painter.fillRect(rect(), QColor("#80000000"));
}
