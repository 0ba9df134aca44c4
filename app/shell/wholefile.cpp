#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace wholefile {

bool commit(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const int saved = errno;
        file.cancelWriting();
        file.commit();  // removes the temporary file
        errno = saved;
        return false;
    }
    return file.commit();
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commit(file))
        return true;
    const int saved = errno;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    errno = saved;
    return false;
}

bool writeVia(const QString& path, const std::function<bool(const QString& temporaryPath)>& write)
{
    const QFileInfo target(path);
    // A hidden name of its own in the target's folder: the rename stays on one disk.
    QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        return false;
    const QString temporary = reserved.fileName();
    reserved.close();
    const bool written = write(temporary);
    const int saved = errno;
    // Readable by others, as a file made under its own name would be.
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (written && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    const int failure = written ? errno : saved;
    QFile::remove(temporary);
    errno = failure;
    return false;
}

}  // namespace wholefile
