// Files are whole or not there, and a failure says why: every writer of the
// program into a disk that is full, and the words the failure notice uses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "fullfolder.h"
#include "imagefile.h"
#include "ocrexport.h"
#include "ownnamespaces.h"
#include "savefailure.h"
#include "scansave.h"
#include "wavfile.h"
#include "wholefile.h"

using savefailure::Cause;

namespace {

// Noise: no writer can squeeze it into the few bytes left.
QImage noise()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, seed >> 8);
        }
    return picture;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(SaveFailure, CauseFromTheErrorOrTheFolder)
{
    QTemporaryDir dir;
    const QString inDir = dir.filePath(QStringLiteral("a.jpg"));
    const struct {
        QString path;
        int error;
        Cause cause;
    } cases[] = {
        {inDir, ENOSPC, Cause::DiskFull},
        {inDir, EDQUOT, Cause::DiskFull},
        {inDir, EFBIG, Cause::DiskFull},  // past the file-size limit
        {inDir, EACCES, Cause::FolderNotWritable},
        {inDir, EROFS, Cause::FolderNotWritable},
        {inDir, ENOENT, Cause::FolderMissing},
        {dir.filePath(QStringLiteral("gone/a.jpg")), 0, Cause::FolderMissing},
        {inDir, 0, Cause::Unknown},  // a healthy folder: the cause is not guessed
        {inDir, EIO, Cause::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savefailure::causeFor(c.path, c.error), c.cause) << qPrintable(c.path) << " " << c.error;

    EXPECT_EQ(savefailure::notice(QStringLiteral("/x/gone/a.jpg")),
              QStringLiteral("Could not save /x/gone/a.jpg: folder missing"));
    EXPECT_EQ(savefailure::notice(inDir), QStringLiteral("Could not save ") + inDir);
}

// The folder's own disk tells a full disk when the error does not. A small
// disk needs a mount: in a child process with namespaces of its own, which
// root has and, where the system allows it, everyone else.
TEST(SaveFailure, FullDiskIsToldByItsFolder)
{
    const std::optional<std::string> told = ownnamespaces::run([]() -> std::optional<std::string> {
        SmallDisk disk(4 * 1024 * 1024);
        if (disk.path().isEmpty())
            return std::nullopt;
        const QString path = disk.path() + QStringLiteral("/a.txt");
        const bool roomyAtFirst = savefailure::causeFor(path) == Cause::Unknown;
        disk.fill();
        const bool full = savefailure::causeFor(path) == Cause::DiskFull;
        QString notice = savefailure::notice(path);
        return (roomyAtFirst && full ? notice.replace(path, QStringLiteral("<path>")) : QStringLiteral("wrong cause"))
            .toStdString();
    });
    if (!told)
        GTEST_SKIP() << "a small disk needs root, or a user namespace of this process's own, to mount";
    EXPECT_EQ(*told, "Could not save <path>: disk full");
}

class WritersIntoAFullDisk : public testing::TestWithParam<FullDiskWay> {};

// Each writer into a disk with no room left: false, and neither the file
// nor a temporary one is left behind.
TEST_P(WritersIntoAFullDisk, LeaveNothing)
{
    const QImage picture = noise();
    const QString longText(200000, QLatin1Char('x'));
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } writers[] = {
        {"text.txt", [](const QString& p) { return ocrexport::writeText(p, QStringLiteral("a few words")); }},
        {"long.txt", [&](const QString& p) { return ocrexport::writeText(p, longText); }},
        {"sheet.xlsx", [&](const QString& p) { return ocrexport::writeWorkbook(p, longText); }},
        {"picture.png", [&](const QString& p) { return imagefile::write(picture, p); }},
        {"scan.png", [&](const QString& p) { return scanpage::savePicture(picture, p); }},
        {"sound.wav", [](const QString& p) { return wavfile::write(p, std::vector<int16_t>(800), 16000); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        FullFolder full(GetParam(), 0);
        if (full.path().isEmpty())
            GTEST_SKIP() << qPrintable(full.whyNot());
        EXPECT_FALSE(w.write(full.path() + QLatin1Char('/') + QLatin1String(w.name)));
        EXPECT_EQ(full.files(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, WritersIntoAFullDisk,
                         testing::Values(FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk),
                         [](const testing::TestParamInfo<FullDiskWay>& info) {
                             return info.param == FullDiskWay::SmallDisk ? "SmallDisk" : "FileSizeLimit";
                         });

TEST(WholeFile, WriteViaPutsTheFileInPlaceOnlyWhenWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    const auto writeTo = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write("whole") == 5;
    };
    EXPECT_FALSE(wholefile::writeVia(path, [&](const QString& p) { return writeTo(p) && false; }));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    ASSERT_TRUE(wholefile::writeVia(path, writeTo));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("out.bin")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("whole"));
    EXPECT_TRUE(f.permissions() & QFile::ReadOther);
}
