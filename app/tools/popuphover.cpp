/*
 * Puts an event filter on the pop-up active at the call and, when that pop-up hides, clears the
 * control's under-mouse flag if the cursor is elsewhere.
 */
#include "popuphover.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Lives on the pop-up and goes with it.
class HoverLookReset : public QObject {
public:
    HoverLookReset(QWidget* control, QWidget* popup) : QObject(popup), control_(control)
    {
        popup->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The control can be destroyed before the pop-up; the QPointer is then null and the event
        // is ignored.
        if (event->type() == QEvent::Hide && control_ &&
            !control_->rect().contains(control_->mapFromGlobal(QCursor::pos()))) {
            control_->setAttribute(Qt::WA_UnderMouse, false);
            control_->update();
        }
        return false;
    }

private:
    QPointer<QWidget> control_;
};

}  // namespace

void dropHoverLookWhenPopupCloses(QWidget* control)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        new HoverLookReset(control, popup);
}
