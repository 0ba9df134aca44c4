#include "myvideo.h"

#include <QMouseEvent>
#include <QPainter>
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
    selection = QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(b.x() - a.x()), qAbs(b.y() - a.y()));
    return selection;
}

void MyVideo::mousePressEvent(QMouseEvent* event)
{
    if (!scanPage().scanManualCrop())
        return;
    selection.setTopLeft(event->pos());
    selection.setBottomRight(event->pos());
}

void MyVideo::mouseMoveEvent(QMouseEvent* event)
{
    if (!scanPage().scanManualCrop())
        return;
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
