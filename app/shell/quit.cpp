#include "quit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quitsignals {

namespace {

// The handler may only do what is safe inside a signal: it writes one byte,
// and the GUI thread's notifier does the rest.
int g_wakeFds[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeFds[0], &byte, 1);
    errno = saved;
}

bool catchSignal(int number)
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(number, &action, nullptr) == 0;
}

// Watches the window's close events; whether the window took the close is
// known only once it has handled the event, so the look comes after.
class QuitWhenClosed : public QObject {
public:
    explicit QuitWhenClosed(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!window_->isVisible())
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

void quitWhenClosed(QWidget* window)
{
    new QuitWhenClosed(window);
}

bool install(QObject* context, std::function<void()> onQuit)
{
    if (g_wakeFds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_wakeFds) != 0)
            return false;
    }
    auto* notifier = new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, onQuit = std::move(onQuit)] {
        char drained[16];
        while (::read(g_wakeFds[1], drained, sizeof drained) > 0) {
        }
        // Asked once is enough: a second signal while closing changes nothing.
        if (!notifier->isEnabled())
            return;
        notifier->setEnabled(false);
        onQuit();
    });
    return catchSignal(SIGTERM) && catchSignal(SIGINT);
}

}  // namespace quitsignals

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
