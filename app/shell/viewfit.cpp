#include "viewfit.h"

#include <QtGlobal>

namespace viewfit {

bool isFourThree(QSize picture)
{
    const int longer = qMax(picture.width(), picture.height());
    const int shorter = qMin(picture.width(), picture.height());
    return longer > 0 && (longer / 4) * 3 == shorter;
}

QSize parseResolution(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    bool okW = false, okH = false;
    const int w = parts.at(0).trimmed().toInt(&okW);
    const int h = parts.at(1).trimmed().toInt(&okH);
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

QSize resolutionAt(const QStringList& list, int index)
{
    if (list.isEmpty())
        return QSize();
    return parseResolution(list.at(qBound(0, index, list.size() - 1)));
}

QSize pagePictureSize(bool pageShown, QSize frame, bool cameraOpen, const QStringList& resolutions,
                      int storedIndex)
{
    if (pageShown && frame.isValid() && !frame.isEmpty())
        return frame;
    if (!cameraOpen)
        return QSize();
    return resolutionAt(resolutions, storedIndex);
}

QRect liveViewRect(int screenWidth, int screenHeight, bool fourThree)
{
    const int width = fourThree ? (screenHeight / 3) * 4 : (screenHeight / 9) * 16;
    return QRect((screenWidth - width) / 2, 0, width, screenHeight);
}

}  // namespace viewfit
