// Test helper: a save folder that runs out of room after about `room`
// bytes, in one of two ways. A real small disk (SmallDisk) needs root to
// mount; a file-size limit (FileSizeLimit) over a plain temporary folder
// works for everyone. Tests run both; path() is empty, and whyNot() says
// why, when a way cannot be had here. Build it after the test's inputs are
// written and end its scope right after the write under test.
#pragma once

#include <QDir>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "filesizelimit.h"
#include "smalldisk.h"

enum class FullDiskWay { FileSizeLimit, SmallDisk };
Q_DECLARE_METATYPE(FullDiskWay)

inline const char* fullDiskWayName(FullDiskWay way)
{
    return way == FullDiskWay::SmallDisk ? "small disk" : "file-size limit";
}

class FullFolder {
public:
    FullFolder(FullDiskWay way, qint64 room)
    {
        if (way == FullDiskWay::SmallDisk) {
            // Twice the room and a little: the filler takes up all but `room`.
            disk_ = std::make_unique<SmallDisk>(2 * room + 64 * 1024);
            if (disk_->path().isEmpty()) {
                whyNot_ = QStringLiteral("a small disk needs root to mount");
                return;
            }
            disk_->fill(room);
            path_ = disk_->path();
            return;
        }
        limit_ = std::make_unique<FileSizeLimit>(rlim_t(room));
        if (!dir_.isValid() || !limit_->active()) {
            whyNot_ = QStringLiteral("no file-size limit can be set here");
            return;
        }
        path_ = dir_.path();
    }

    QString path() const { return path_; }
    QString whyNot() const { return whyNot_; }

    // What the writers left in the folder; the small disk's filler is not theirs.
    QStringList files() const
    {
        QStringList out = QDir(path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        out.removeAll(QStringLiteral(".filler"));
        return out;
    }

    // Lifts the limit before the end of the scope, e.g. to read the result back.
    void release() { limit_.reset(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<SmallDisk> disk_;
    std::unique_ptr<FileSizeLimit> limit_;
    QString path_;
    QString whyNot_;
};
