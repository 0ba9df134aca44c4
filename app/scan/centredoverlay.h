// Places a small top-level overlay (the loading tile) over the middle of a
// widget's window and shows it.
#pragma once

#include <QWidget>

inline void showCentredOver(QWidget* overlay, const QWidget* over)
{
    const QRect area = over->window()->geometry();
    overlay->move(area.center() - QPoint(overlay->width() / 2, overlay->height() / 2));
    overlay->show();
}
