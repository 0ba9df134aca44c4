// Where the maximise button puts the window: the screen it belongs to, and
// the window-sized or screen-sized place on that screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace windowplace {

// The window's size when it does not fill a screen.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// The first area holding the point (edges included); when none does (the
// point over a task bar or between screens), the area nearest to it; empty
// only when there are no areas.
QRect screenAreaFor(QPoint point, const QList<QRect>& areas);

// The 1280 x 720 window centred on the area.
QRect windowedPlace(const QRect& area);

}  // namespace windowplace
