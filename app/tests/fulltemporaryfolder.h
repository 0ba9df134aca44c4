// Test helper: the program's private temporary folder with no room left, for
// as long as the object lives, in one of the two ways of FullFolder: a full
// small disk (root, or a child in namespaces of its own) or a file-size
// limit of nothing over a plain folder (everyone). The folder follows
// XDG_RUNTIME_DIR at each use, so pointing that at the full one is enough.
// ready() tells whether the way could be had, whyNot() why not.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "fullfolder.h"

class FullTemporaryFolder {
public:
    explicit FullTemporaryFolder(FullDiskWay way) : full_(way, 0)
    {
        if (!ready())
            return;
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(full_.path()));
    }
    ~FullTemporaryFolder()
    {
        if (ready())
            qputenv("XDG_RUNTIME_DIR", previous_);
    }
    FullTemporaryFolder(const FullTemporaryFolder&) = delete;
    FullTemporaryFolder& operator=(const FullTemporaryFolder&) = delete;

    bool ready() const { return !full_.path().isEmpty(); }
    QString whyNot() const { return full_.whyNot(); }
    QString folder() const { return full_.path() + QStringLiteral("/tavrenix"); }
    // What the program says when it cannot write there.
    QString notice() const
    {
        return QStringLiteral("Could not write to the temporary folder %1: disk full").arg(folder());
    }

private:
    FullFolder full_;
    QByteArray previous_;
};
