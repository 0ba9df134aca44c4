#include "urlopener.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>

namespace urlopener {

namespace {

Opener& testOpener()
{
    static Opener opener;
    return opener;
}

void tellLater(QObject* context, const std::function<void()>& notOpened)
{
    QMetaObject::invokeMethod(context, notOpened, Qt::QueuedConnection);
}

// xdg-open as a child of our own, so its exit code tells whether a browser
// took the address. The address is its one argument: no shell reads it.
void openWithXdgOpen(const QString& xdgOpen, const QUrl& url, QObject* context, const std::function<void()>& notOpened)
{
    auto* child = new QProcess(context);
    child->setProgram(xdgOpen);
    child->setArguments({url.toString(QUrl::FullyEncoded)});
    // It may run as long as the browser it started: nothing of it is read.
    child->setStandardOutputFile(QProcess::nullDevice());
    child->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), context,
                     [child, notOpened](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             notOpened();
                         child->deleteLater();
                     });
    QObject::connect(child, &QProcess::errorOccurred, context, [child, notOpened](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        notOpened();
        child->deleteLater();
    });
    child->start();
}

}  // namespace

void open(const QUrl& url, QObject* context, std::function<void()> notOpened)
{
    if (testOpener()) {
        if (!testOpener()(url))
            tellLater(context, notOpened);
        return;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty()) {
        openWithXdgOpen(xdgOpen, url, context, notOpened);
        return;
    }
    // Without xdg-open, Qt looks for a browser it knows and says when it finds none.
    if (!QDesktopServices::openUrl(url))
        tellLater(context, notOpened);
}

void setOpener(Opener opener)
{
    testOpener() = std::move(opener);
}

}  // namespace urlopener
