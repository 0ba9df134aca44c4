/*
 * Finds out why a save failed and puts the reason into a translated notice. The notice functions
 * build their sentence, causeFor picks the cause, and withCause joins the two. The errno of the
 * failed call counts first; the folder is examined when that number tells nothing, so that answer
 * describes the folder at the time of asking. goneNotice skips causeFor, because there the write
 * itself worked. No state is kept between calls.
 */
#include "savefailure.h"

#include "privatetemp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/statvfs.h>
#include <unistd.h>

namespace savefailure {

namespace {

// Less room than this counts as a full disk: a page or a picture needs more.
constexpr unsigned long long kLowRoomBytes = 1024 * 1024;

bool diskIsFull(const QString& folder)
{
    struct statvfs disk {};
    // A folder that cannot be queried counts as not full, so causeFor ends at Unknown and the
    // notice names no cause.
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    // Room open to ordinary users, in units of f_frsize: 200 blocks of 4096 bytes are 819200,
    // below the limit of 1048576, so full; 256 blocks reach it exactly and are not.
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kLowRoomBytes;
}

Cause causeOfError(int osError)
{
    switch (osError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // past the file-size limit: no more room for this file
            return Cause::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return Cause::FolderNotWritable;
        case ENOENT:
        case ENOTDIR:
            return Cause::FolderMissing;
        default:
            return Cause::Unknown;
    }
}

}  // namespace

Cause causeFor(const QString& path, int osError)
{
    const Cause known = causeOfError(osError);
    if (known != Cause::Unknown)
        return known;
    // A missing folder is tested for first: access would fail on it too, and it would then be
    // reported as not writable.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return Cause::FolderMissing;
    // Creating a file in a folder takes both the write and the search permission.
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return Cause::FolderNotWritable;
    if (diskIsFull(folder.absoluteFilePath()))
        return Cause::DiskFull;
    return Cause::Unknown;
}

QString describe(Cause cause)
{
    switch (cause) {
        case Cause::DiskFull:
            return QCoreApplication::translate("savefailure", "disk full");
        case Cause::FolderNotWritable:
            return QCoreApplication::translate("savefailure", "folder not writable");
        case Cause::FolderMissing:
            return QCoreApplication::translate("savefailure", "folder missing");
        case Cause::FileGone:
            return QCoreApplication::translate("savefailure", "file moved or deleted");
        case Cause::Unknown:
            break;
    }
    return QString();
}

QString withCause(const QString& text, Cause cause)
{
    const QString why = describe(cause);
    return why.isEmpty() ? text : text + QStringLiteral(": ") + why;
}

namespace {

QString withReason(const QString& text, const QString& path, int osError)
{
    return withCause(text, causeFor(path, osError));
}

}  // namespace

QString notice(const QString& path, int osError)
{
    return withReason(QCoreApplication::translate("savefailure", "Could not save %1").arg(path), path, osError);
}

QString goneNotice(const QString& path)
{
    const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
    return withCause(QCoreApplication::translate("savefailure", "Could not save %1").arg(path),
                     folderThere ? Cause::FileGone : Cause::FolderMissing);
}

QString settingsNotice(const QString& path)
{
    return withReason(QCoreApplication::translate("savefailure", "Settings could not be saved to %1").arg(path), path,
                      0);
}

QString temporaryNotice(int osError)
{
    const QString folder = QString::fromStdString(privatetemp::location());
    const QString text = QCoreApplication::translate("savefailure", "Could not write to the temporary folder %1");
    // causeFor drops the last part of a path, so a file name is added to make it examine the
    // temporary folder itself and not its parent.
    return withReason(text.arg(folder), folder + QStringLiteral("/file"), osError);
}

}  // namespace savefailure
