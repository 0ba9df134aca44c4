/*
 * Computes view sizes, positions and zoom from its arguments alone and keeps no state between
 * calls. A picture size is reduced to one of two ratios, and from that ratio and the screen height
 * come the fitted size and its centred rectangle. Zoom is held as a step, turned into a percent,
 * and the percent scales a base size.
 */
#include "viewfit.h"

#include <QtGlobal>

namespace viewfit {

namespace {
// The single-precision factors of one zoom step up and down.
constexpr float kStepUp = 1.05f;
// About 1 / 1.05, so a step down undoes a step up except for rounding.
constexpr float kStepDown = 0.952381f;
}  // namespace

bool isFourThree(QSize picture)
{
    const int longer = qMax(picture.width(), picture.height());
    const int shorter = qMin(picture.width(), picture.height());
    // 640 x 480 gives 160 * 3 = 480 and passes; 1366 x 1024 gives 341 * 3 = 1023 and does not. The
    // first test keeps a 0 x 0 size from passing.
    return longer > 0 && (longer / 4) * 3 == shorter;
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
    bool okW = false, okH = false;
    const int w = parts.at(0).trimmed().toInt(&okW);
    const int h = parts.at(1).trimmed().toInt(&okH);
    return okW && okH && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

int clampedIndex(int index, int count)
{
    // The inner qMax keeps the upper bound from falling to -1 for an empty list; the 0 returned
    // then is no usable position.
    return qBound(0, index, qMax(count - 1, 0));
}

QSize resolutionAt(const QStringList& list, int index)
{
    if (list.isEmpty())
        return QSize();
    return parseResolution(list.at(clampedIndex(index, list.size())));
}

QSize pagePictureSize(bool pageShown, QSize frame, bool cameraOpen, const QStringList& resolutions, int storedIndex)
{
    if (pageShown && frame.isValid() && !frame.isEmpty())
        return frame;
    if (!cameraOpen)
        return QSize();
    return resolutionAt(resolutions, storedIndex);
}

QSize fittedViewSize(bool fourThree, int rotateAngle, int screenHeight)
{
    const QSize ratio = ratioOf(fourThree);
    const bool lying = rotateAngle == 90 || rotateAngle == 270;
    // Dividing first keeps the width a whole multiple of the ratio: a height of 768 at 16:9 gives
    // 85 * 16 = 1360, not 1365.
    const int width =
        lying ? (screenHeight / ratio.width()) * ratio.height() : (screenHeight / ratio.height()) * ratio.width();
    return QSize(width, screenHeight);
}

QRect centredOnScreen(QSize size, int screenWidth, int screenHeight)
{
    return QRect((screenWidth - size.width()) / 2, (screenHeight - size.height()) / 2, size.width(), size.height());
}

QRect liveViewRect(int screenWidth, int screenHeight, bool fourThree)
{
    return centredOnScreen(fittedViewSize(fourThree, 0, screenHeight), screenWidth, screenHeight);
}

int zoomStepToPercent(int step)
{
    float factor = 1.0f;
    // At most one of the two loops runs, and at step 50 neither does, which leaves exactly 100.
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
    // A value equal to the last one also counts as a step down.
    return value > lastValue ? step + 1 : step - 1;
}

Zoom raisedZoom(int step)
{
    int percent = zoomStepToPercent(step);
    if (percent >= 100)
        return {step, percent};
    // The loop ends at step 50 at the latest: step 49 gives 95 percent, so it becomes step 50.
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
