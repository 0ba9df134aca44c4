// Test helper: the program's private temporary folder on a disk with no room
// left, for as long as the object lives. The folder follows XDG_RUNTIME_DIR
// at each use, so pointing that at a full small disk is enough. Needs root
// to mount the disk; ready() tells.
#pragma once

#include <QByteArray>
#include <QString>

#include "smalldisk.h"

class FullTemporaryFolder {
public:
    FullTemporaryFolder() : disk_(256 * 1024)
    {
        if (disk_.path().isEmpty())
            return;
        disk_.fill(0);
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(disk_.path()));
    }
    ~FullTemporaryFolder()
    {
        if (ready())
            qputenv("XDG_RUNTIME_DIR", previous_);
    }
    FullTemporaryFolder(const FullTemporaryFolder&) = delete;
    FullTemporaryFolder& operator=(const FullTemporaryFolder&) = delete;

    bool ready() const { return !disk_.path().isEmpty(); }
    QString folder() const { return disk_.path() + QStringLiteral("/tavrenix"); }
    // What the program says when it cannot write there.
    QString notice() const
    {
        return QStringLiteral("Could not write to the temporary folder %1: disk full").arg(folder());
    }

private:
    SmallDisk disk_;
    QByteArray previous_;
};
