/*
 * Cuts a window's mask to what it and its children paint, and fills the ground colour beneath. An
 * event filter does both: showing or resizing renders the window into a transparent image whose
 * alpha decides the mask, and each ordinary paint event lays the ground first.
 */
#include "windowshape.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace {

// Pixels at least half covered belong to the shape; fainter edge pixels of
// rounded corners would show as dark specks without a compositor.
constexpr int kShapeAlpha = 128;

class PaintedShape : public QObject {
public:
    PaintedShape(QWidget* window, const QColor& ground) : QObject(window), window_(window), ground_(ground)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
                // A resize while hidden is skipped, since the Show event fits the mask later.
                if (window_->isVisible())
                    fitMask();
                break;
            case QEvent::Paint:
                // Rendering for the mask also sends paint events through here; filling the ground
                // then would make the whole rectangle count as painted.
                if (!measuring_)
                    QPainter(window_).fillRect(window_->rect(), ground_);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void fitMask()
    {
        QImage painted(window_->size(), QImage::Format_ARGB32);
        painted.fill(Qt::transparent);
        measuring_ = true;
        // DrawChildren alone leaves out the window background, which would otherwise add to the
        // shape.
        window_->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        measuring_ = false;
        QImage shape(painted.size(), QImage::Format_Mono);
        // Index 1 must be color1, because setMask keeps the color1 pixels visible.
        shape.setColor(0, QColor(Qt::color0).rgb());
        shape.setColor(1, QColor(Qt::color1).rgb());
        for (int y = 0; y < painted.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
            for (int x = 0; x < painted.width(); ++x)
                shape.setPixel(x, y, qAlpha(row[x]) >= kShapeAlpha ? 1 : 0);
        }
        window_->setMask(QBitmap::fromImage(shape));
    }

    QWidget* window_;
    QColor ground_;
    bool measuring_ = false;
};

}  // namespace

void keepPaintedShape(QWidget* window, const QColor& ground)
{
    // The window is the filter's parent and deletes it.
    new PaintedShape(window, ground);
}
