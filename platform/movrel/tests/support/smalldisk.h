// Test helper: a folder on a disk of its own, a few hundred kilobytes in
// size, so writes into it run out of room as on a full USB stick. A tmpfs
// mounted over a temporary folder: that needs root, and path() is empty
// when it cannot be mounted.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes)
    {
        if (!dir_.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString path() const { return mounted_ ? dir_.path() : QString(); }

    // Takes up the disk's room but for about `leave` bytes.
    void fill(qint64 leave = 0)
    {
        const QByteArray name = QFile::encodeName(dir_.filePath(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
            size += n;
        if (::ftruncate(fd, size > leave ? size - leave : 0) != 0)
            size = 0;
        ::close(fd);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
