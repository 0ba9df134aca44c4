#include "imagefile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace imagefile {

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
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("no picture"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, formatForPath(path));
    if (!writer.write(picture)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace imagefile
