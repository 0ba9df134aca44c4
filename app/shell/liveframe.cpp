#include "liveframe.h"

#include <QMetaObject>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include "salvune.h"

namespace liveframe {

QImage halved(const QImage& frame)
{
    return frame.scaled(frame.width() / 2, frame.height() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool detectOutline(void* cropHandle, const QImage& frame, Corners& corners)
{
    if (frame.isNull() || frame.format() != QImage::Format_RGB888)
        return false;
    // Rows of a QImage are padded to 4 bytes: the layer is told the real
    // row length, not width * 3, so odd widths are read correctly.
    const RectifyResult result = U2NetP_DetectVertices(cropHandle, frame.constBits(), frame.width(), frame.height(), 3,
                                                       frame.bytesPerLine(), 1, corners.data());
    return result.found != 0;
}

void drawOutline(QImage& frame, const Corners& corners)
{
    QPainter painter(&frame);
    painter.setPen(QPen(QBrush(Qt::red, Qt::SolidPattern), 5.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        painter.drawLine(corners[size_t(2 * i)], corners[size_t(2 * i + 1)], corners[size_t(2 * j)],
                         corners[size_t(2 * j + 1)]);
    }
}

QImage turnedAndMirrored(const QImage& frame, int rotateAngle, bool mirrorHor, bool mirrorVer)
{
    QImage out = frame;
    if (rotateAngle != 0)
        out = out.transformed(QTransform().rotate(rotateAngle), Qt::FastTransformation);
    if (mirrorHor || mirrorVer)
        out = out.mirrored(mirrorHor, mirrorVer);
    return out;
}

void processFrame(const QImage& frame, const FrameView& view, void* cropHandle, QImage& display, QImage& raw)
{
    display = frame;
    raw = frame.copy();
    if (view.scanPage)
        display = halved(display);
    if (view.outline) {
        Corners corners{};
        if (detectOutline(cropHandle, display, corners))
            drawOutline(display, corners);
    }
    // The window's own pixel format: painting then scales straight into the
    // backing store, with no conversion of the whole frame at every paint.
    display = turnedAndMirrored(display, view.rotateAngle, view.mirrorHor, view.mirrorVer)
                  .convertToFormat(QImage::Format_RGB32);
    raw = turnedAndMirrored(raw, view.rotateAngle, view.mirrorHor, view.mirrorVer);
}

void RepaintGate::request(QWidget* widget)
{
    if (!widget || pending_.exchange(true))
        return;
    // Widgets belong to the GUI thread: the update is posted there. A window
    // destroyed first drops the posted call with its other events.
    QMetaObject::invokeMethod(
        widget,
        [this, widget] {
            pending_ = false;
            if (beforeUpdate_)
                beforeUpdate_();
            if (!showsFrame_ || showsFrame_())
                widget->update();
        },
        Qt::QueuedConnection);
}

}  // namespace liveframe
