#include "screengrabber.h"

#include "recording.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace movrel {

namespace {

// The screen showing the program's active window, else the primary one.
QScreen* screenToGrab()
{
    if (QWindow* window = QGuiApplication::focusWindow())
        if (window->screen())
            return window->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

ScreenGrabber::ScreenGrabber(std::shared_ptr<Recording> recording, int fps) : recording_(std::move(recording))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000 / (fps > 0 ? fps : 30));
    connect(&timer_, &QTimer::timeout, this, &ScreenGrabber::grab);
}

void ScreenGrabber::begin()
{
    grab();
    timer_.start();
}

void ScreenGrabber::grab()
{
    if (recording_->paused())
        return;
    QScreen* screen = screenToGrab();
    if (!screen)
        return;
    // Stamped when taken: a grab of a large screen takes a while.
    const int64_t takenUs = recording_->now();
    // The whole screen by its size: without one, some platforms grab nothing.
    const QSize size = screen->geometry().size();
    QImage image = screen->grabWindow(0, 0, 0, size.width(), size.height()).toImage();
    if (image.isNull())
        return;
    // 32-bit pixels are blue, green, red, pad in memory; the encoder reads them as they are.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    recording_->pushFrame(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()),
                          PixelLayout::Bgrx32, false, takenUs);
}

}  // namespace movrel
