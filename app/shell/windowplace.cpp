/*
 * Chooses a screen area for a point and centres the fixed-size window on an area. The choice tries
 * containment first and measures distances only when no area holds the point.
 */
#include "windowplace.h"

#include <limits>

namespace windowplace {

namespace {

// Squared distance from the point to the nearest pixel of the area.
qint64 distanceSquared(QPoint point, const QRect& area)
{
    // Zero within the area's span, else the gap to the nearer edge: x 2000 against a right edge of
    // 1919 gives 81.
    const qint64 dx = qMax(qMax(area.left() - point.x(), 0), point.x() - area.right());
    const qint64 dy = qMax(qMax(area.top() - point.y(), 0), point.y() - area.bottom());
    return dx * dx + dy * dy;
}

}  // namespace

QRect screenAreaFor(QPoint point, const QList<QRect>& areas)
{
    for (const QRect& area : areas) {
        if (area.contains(point))
            return area;
    }
    QRect nearest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& area : areas) {
        const qint64 d = distanceSquared(point, area);
        // Empty areas are passed over, and on equal distance the earlier area stays.
        if (!area.isEmpty() && d < best) {
            best = d;
            nearest = area;
        }
    }
    return nearest;
}

QRect windowedPlace(const QRect& area)
{
    return QRect((area.width() - kWindowWidth) / 2 + area.left(), (area.height() - kWindowHeight) / 2 + area.top(),
                 kWindowWidth, kWindowHeight);
}

}  // namespace windowplace
