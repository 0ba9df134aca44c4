#include "quitdrain.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

namespace quitdrain {

namespace {
// A dialog that will not go (a modal widget that is no dialog) stops the loop.
constexpr int kMostDialogs = 32;
}  // namespace

bool closeModalDialogs()
{
    bool closed = false;
    for (int i = 0; i < kMostDialogs; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        closed = true;
    }
    return closed;
}

bool insideNestedLoop()
{
    return QThread::currentThread()->loopLevel() > 1;
}

void finishBackgroundJobs()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    for (;;) {
        pool->waitForDone();
        // The jobs' reports are queued calls on this thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (pool->activeThreadCount() == 0)
            return;
    }
}

}  // namespace quitdrain
