#include "scansave.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>

#include "jobimage.h"
#include "logger.h"
#include "imagefile.h"
#include "movrel.h"

namespace scanpage {

bool isOcrFormat(int format)
{
    return format == Word || format == Excel || format == Text;
}

bool savePicture(const QImage& page, const QString& path, WriteFailure* failure)
{
    if (page.isNull())
        return false;
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        LOGW("no picture format for the name %s", qPrintable(path));
        return false;
    }
    // A failed write never leaves a cut-off picture under the name.
    QString why;
    if (imagefile::write(page, path, &why))
        return true;
    if (failure)
        failure->osError = errno;
    LOGW("cannot write %s: %s", qPrintable(path), qPrintable(why));
    return false;
}

bool saveImageAndPdf(const QImage& page, const QString& pdfPath, WriteFailure* failure)
{
    if (page.isNull() || pdfPath.isEmpty())
        return false;
    // The page's resolution sets the PDF's paper size; a JPEG would round it
    // to whole dots per inch, millimetres off on a small picture.
    JobTempImage image;
    if (!image.write(page, JobTempImage::Png)) {
        if (failure)
            *failure = WriteFailure{true, image.osError()};
        return false;
    }
    const QByteArray target = QFile::encodeName(pdfPath);
    if (Movrel_PDF(image.nativePath().constData(), target.constData()))
        return true;
    LOGW("cannot write the PDF %s", qPrintable(pdfPath));
    return false;
}

bool savePage(const QImage& page, const QString& path, int format, WriteFailure* failure)
{
    if (format == Pdf)
        return saveImageAndPdf(page, path, failure);
    if (isOcrFormat(format))
        return false;
    return savePicture(page, path, failure);
}

}  // namespace scanpage
