/*
 * Creates, places and removes small label windows used as tips. A guard object owned by each tip
 * watches the whole application's events and hides the tip on a mouse press or when another window
 * appears. showHoverTip sizes the label and works out its place, and placeHoverTip makes the final
 * choice between showing and hiding.
 */
#include "hovertip.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>

#include "tishidialog.h"

namespace {

// Takes the tip away once what it describes is pressed or another window
// opens over it: a tip is only right while the pointer rests on its control.
class HoverTipGuard : public QObject {
public:
    explicit HoverTipGuard(QLabel* tip) : QObject(tip), tip_(tip) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (tip_->isVisible() && (pressed(event) || coveredBy(object, event)))
            tip_->hide();
        // The guard only watches: returning true would swallow the event for the whole
        // application.
        return false;
    }

private:
    static bool pressed(const QEvent* event)
    {
        // The second press of a double click arrives as its own event type, not as a press.
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }

    bool coveredBy(QObject* object, const QEvent* event) const
    {
        // The type check must come before the cast below, since an application filter also sees
        // objects that are not widgets.
        if (event->type() != QEvent::Show || object == tip_ || !object->isWidgetType())
            return false;
        return static_cast<QWidget*>(object)->isWindow();
    }

    QLabel* tip_;
};

}  // namespace

QLabel* createHoverTip()
{
    auto* tip = new QLabel();
    tip->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tip->setStyleSheet("QLabel{background-color:#FFFFFF;color:#000000;padding:4px 4px 2px 4px;}");
    QFont font = tip->font();
    font.setPointSize(12);
    tip->setFont(font);
    tip->setAlignment(Qt::AlignCenter);
    tip->hide();
    new HoverTipGuard(tip);
    return tip;
}

void showHoverTip(QLabel* tip, int x, int y, int anchorWidth, const QString& text)
{
    tip->setText(text);
    // Must come before the placing, which uses the new size. A 60 x 24 tip for a 40-wide control
    // at (100, 500) goes to (90, 456).
    tip->adjustSize();
    placeHoverTip(tip, QPoint(x + anchorWidth / 2 - tip->width() / 2, y - tip->height() - 20));
}

void placeHoverTip(QLabel* tip, const QPoint& topLeft)
{
    const QRect place(topLeft, tip->size());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TishiDialog*>(window) && window->isVisible() && window->frameGeometry().intersects(place)) {
            tip->hide();
            return;
        }
    }
    tip->move(topLeft);
    tip->show();
}

void releaseHoverTip(QLabel*& tip)
{
    if (!tip)
        return;
    tip->hide();
    delete tip;
    // Clears the caller's own pointer, so a second call does nothing.
    tip = nullptr;
}
