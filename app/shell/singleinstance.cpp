/*
 * Holds one QLockFile in a function-local static, so the lock outlives the call that took it.
 * acquire() works on a local lock object and moves it into the static only after tryLock()
 * succeeds; on failure the local object dies with the call. release() destroys the held object,
 * and that unlocks and removes the file.
 */
#include "singleinstance.h"

#include "appcontext.h"
#include "logger.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QMessageBox>

#include <memory>

namespace singleinstance {

namespace {

std::unique_ptr<QLockFile>& heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

}  // namespace

QString lockPath()
{
    return privateTempPath(QStringLiteral("myapp.lock"));
}

LockResult acquire(const QString& path)
{
    if (path.isEmpty()) {
        LOGW("no private temp folder: running without the single-instance lock");
        return LockResult::Unavailable;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // Age never makes a lock stale; a lock whose process has died is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(100)) {
        heldLock() = std::move(lock);
        return LockResult::Acquired;
    }
    // A file the user has no right to create ends the start just as a held lock does; another
    // error, such as a full disk, does not.
    switch (lock->error()) {
        case QLockFile::LockFailedError:
        case QLockFile::PermissionError:
            return LockResult::AlreadyRunning;
        default:
            LOGW("single-instance lock not taken: %s", qPrintable(path));
            return LockResult::Unavailable;
    }
}

void release()
{
    heldLock().reset();
}

void showAlreadyRunningWarning()
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("singleinstance", "警告"),
                    QCoreApplication::translate("singleinstance", "程序已经在运行！"), QMessageBox::Ok);
    // Above the running program's window, which fills the screen.
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace singleinstance
