// Test helper: a save folder no file can be written into, for whoever runs
// the tests. A folder without write permission stops an ordinary user; root
// writes there all the same, so under root the folder lies below a plain
// file, which no one can write into.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

inline QString unwritableFolder(const QString& base)
{
    QDir().mkpath(base);
    if (geteuid() != 0) {
        const QString folder = base + QStringLiteral("/read-only");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        return folder;
    }
    QFile blocker(base + QStringLiteral("/not-a-folder"));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.close();
    return blocker.fileName() + QStringLiteral("/pictures");
}
