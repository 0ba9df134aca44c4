// Pop-ups drawn as rounded or half-transparent shapes rely on a compositor
// for their transparent parts; without one (as on many classroom machines)
// the X server shows those parts black or grey. A window kept to its painted
// shape is cut to what its widgets paint and gets an opaque ground under
// half-transparent fills, so it looks the same with and without a compositor.
#pragma once

#include <QColor>

class QWidget;

// Keeps a translucent, frameless window to its painted shape from now on,
// each time it is shown or resized. The ground shows under fills that are
// not opaque.
void keepPaintedShape(QWidget* window, const QColor& ground = Qt::white);
