// Pictures written in the format their name asks for, completely or not at
// all.
#include "imagefile.h"
#include "unwritablefolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

QString scratch(const QString& name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TMPDIR")) + QStringLiteral("/imagefile");
    QDir().mkpath(folder);
    return folder + "/" + name;
}

QImage picture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 30));
    return image;
}

}  // namespace

// The file holds the format its suffix names, in any case of the suffix;
// a suffix that names nothing writable gives JPEG.
TEST(ImageFile, WritesTheFormatTheSuffixNames)
{
    const struct {
        const char* name;
        const char* written;  // what a reader finds in the file
    } cases[] = {
        {"a.jpg", "jpeg"},  {"b.JPEG", "jpeg"}, {"c.png", "png"},      {"d.PNG", "png"},
        {"e.tiff", "tiff"}, {"f.tif", "tiff"},  {"g.unknown", "jpeg"},
    };
    for (const auto& c : cases) {
        const QString path = scratch(QString::fromLatin1(c.name));
        QFile::remove(path);
        QString error;
        ASSERT_TRUE(imagefile::write(picture(), path, &error)) << c.name << ": " << qPrintable(error);
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.written)) << c.name;
        EXPECT_EQ(reader.read().size(), QSize(64, 48)) << c.name;
    }
}

// No picture, or a folder that cannot be written: false with a reason, and
// nothing left where the file would have been.
TEST(ImageFile, FailureLeavesNoFile)
{
    const QString folder = unwritableFolder(scratch("denied"));
    const struct {
        const char* what;
        QImage image;
        QString path;
    } cases[] = {
        {"no picture", QImage(), scratch("null.png")},
        {"unwritable folder", picture(), folder + "/shot.jpg"},
    };
    for (const auto& c : cases) {
        QFile::remove(c.path);
        QString error;
        EXPECT_FALSE(imagefile::write(c.image, c.path, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(c.path)) << c.what;
    }
    EXPECT_TRUE(QDir(QFileInfo(folder).path()).entryList({"*.jpg", "*.png"}, QDir::Files).isEmpty());
}
