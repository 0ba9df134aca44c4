/*
 * Encodes a picture completely in memory and only then hands the bytes on for writing, so a failed
 * encoding never touches the target file.
 */
#include "imagefile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QBuffer>

#include <cerrno>

#include "wholefile.h"

namespace imagefile {

// "a.JPEG" gives jpg and "a.tif" gives tiff. A missing suffix, or one Qt cannot write, falls back
// to jpg while the path stays as it is.
QByteArray formatForPath(const QString& path)
{
    QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix == "jpeg")
        suffix = "jpg";
    else if (suffix == "tif")
        suffix = "tiff";
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return "jpg";
    return suffix;
}

bool write(const QImage& picture, const QString& path, QString* error)
{
    // No system call failed: errno tells nothing then.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        errno = 0;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("no picture"));
    QByteArray bytes;
    QBuffer memory(&bytes);
    memory.open(QIODevice::WriteOnly);
    QImageWriter writer(&memory, formatForPath(path));
    if (!writer.write(picture))
        return fail(writer.errorString());
    return wholefile::writeBytes(path, bytes, error);
}

}  // namespace imagefile
