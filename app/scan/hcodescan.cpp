/*
 * The constructor fixes the frame's place once, and painting reads that geometry back to leave the
 * frame undimmed.
 */
#include "hcodescan.h"

#include <QPainter>
#include <QRegion>

HCodeScan::HCodeScan(QWidget* parent, QRect area) : QWidget(parent)
{
    setObjectName(QStringLiteral("HCodeScan"));
    resize(940, 557);
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(60, 60, 500, 350);

    if (!area.isEmpty()) {
        setGeometry(area);
        // Needs setGeometry first, as it reads the new size: an area 940 wide puts the frame at x
        // = 220.
        widget->move((width() - widget->width()) / 2, (height() - widget->height()) / 2);
        widget->setStyleSheet(QStringLiteral("border:1px solid #000;"));
    }
}

void HCodeScan::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(widget->geometry())));
    painter.fillRect(rect(), QColor("#80000000"));
}
