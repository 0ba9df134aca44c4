#include "viewfit.h"

#include <QStringList>

#include <algorithm>

namespace viewfit {

namespace {
// The single-precision factors of one zoom step up and down.
constexpr float kStepUp = 1.05f;
constexpr float kStepDown = 0.952381f;
}  // namespace

bool isFourThree(QSize picture)
{
    return (picture.width() / 4) * 3 == picture.height();
}

bool isFourThreeEitherWay(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    const int shorter = std::min(size.width(), size.height());
    return isFourThree(QSize(longer, shorter));
}

QSize ratioOf(bool fourThree)
{
    return fourThree ? QSize(4, 3) : QSize(16, 9);
}

QSize parseResolution(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    bool okWidth = false, okHeight = false;
    const int width = parts.at(0).trimmed().toInt(&okWidth);
    const int height = parts.at(1).trimmed().toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0)
        return QSize();
    return QSize(width, height);
}

int clampedIndex(int index, int count)
{
    return std::clamp(index, 0, std::max(count - 1, 0));
}

QSize fittedViewSize(bool fourThree, int rotateAngle, int screenHeight)
{
    const QSize ratio = ratioOf(fourThree);
    const bool lying = rotateAngle == 90 || rotateAngle == 270;
    const int width = lying ? (screenHeight / ratio.width()) * ratio.height()
                            : (screenHeight / ratio.height()) * ratio.width();
    return QSize(width, screenHeight);
}

QRect centredOnScreen(QSize size, int screenWidth, int screenHeight)
{
    return QRect((screenWidth - size.width()) / 2, (screenHeight - size.height()) / 2, size.width(),
                 size.height());
}

int zoomStepToPercent(int step)
{
    float factor = 1.0f;
    for (int i = kZoomStepAtMin; i < step; ++i)
        factor *= kStepUp;
    for (int i = step; i < kZoomStepAtMin; ++i)
        factor *= kStepDown;
    return static_cast<int>(factor * 100.0f);
}

int nextZoomStep(int value, int lastValue, int step)
{
    if (value <= 1)
        return kZoomStepAtMin;
    if (value >= 20)
        return kZoomStepAtMax;
    return value > lastValue ? step + 1 : step - 1;
}

Zoom raisedZoom(int step)
{
    int percent = zoomStepToPercent(step);
    if (percent >= 100)
        return {step, percent};
    while (percent < 100)
        percent = zoomStepToPercent(++step);
    return {step, 100};
}

QSize zoomedSize(QSize base, int percent)
{
    const float factor = percent / 100.0f;
    return QSize(static_cast<int>(base.width() * factor), static_cast<int>(base.height() * factor));
}

}  // namespace viewfit
