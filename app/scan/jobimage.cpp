#include "jobimage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "appcontext.h"
#include "logger.h"

#include <cerrno>

namespace {

// The page was a camera's JPEG already: a second compression at the usual
// quality blurs small print and costs the engine words (Chinese strokes
// most). At the highest quality the engine reads the file as the page.
constexpr int kPageQuality = 100;

}  // namespace

JobImage::JobImage()
{
    // The private folder as it is now: made again when it was removed, and
    // never the working folder when it cannot be made.
    const QFileInfo specified(privateTempPath(QStringLiteral("a_ocr123.jpg")));
    if (!specified.fileName().isEmpty())
        file.setFileTemplate(specified.path() + "/" + specified.completeBaseName() + "_XXXXXX." + specified.suffix());
    else
        unusable = true;
}

bool JobImage::saveStraightened(QImage page)
{
    if (page.isNull())
        return false;
    const int dotsX = page.dotsPerMeterX(), dotsY = page.dotsPerMeterY();
    QImage straight = AppContext::deskewImage(page);
    if (straight.isNull() || unusable)
        return false;
    if (!file.open()) {
        error = errno;
        return false;
    }
    // The engine judges text sizes by the resolution the file carries.
    straight.setDotsPerMeterX(dotsX);
    straight.setDotsPerMeterY(dotsY);
    const bool saved = writePicture(file, straight, "JPEG", kPageQuality, &error);
    file.close();
    return saved;
}

bool writePicture(QFile& file, const QImage& page, const char* format, int quality, int* osError)
{
    // Made in memory first: a short write on a full disk is lost on the way
    // through the image writer and the file's buffer.
    QByteArray bytes;
    QBuffer memory(&bytes);
    memory.open(QIODevice::WriteOnly);
    if (!page.save(&memory, format, quality))
        return false;
    errno = 0;
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    *osError = errno;
    return false;
}

QString JobImage::folder() const
{
    return QFileInfo(file.fileName()).path() + "/";
}

QString JobImage::fileName() const
{
    return QFileInfo(file.fileName()).fileName();
}

bool JobTempImage::write(const QImage& page, Kind kind)
{
    const QString pattern =
        privateTempPath(kind == Png ? QStringLiteral("scan_page_XXXXXX.png") : QStringLiteral("scan_page_XXXXXX.jpg"));
    if (pattern.isEmpty()) {
        LOGW("no private temporary folder for the page image");
        return false;
    }
    file.setFileTemplate(pattern);
    if (!file.open()) {
        error = errno;
        LOGW("cannot create a temporary page image in %s", qPrintable(pattern));
        return false;
    }
    // The PNG at the fastest compression (quality 85 is zlib level 1): it lives
    // only until the next layer has read it.
    written = kind == Png ? writePicture(file, page, "PNG", 85, &error) : writePicture(file, page, "JPEG", -1, &error);
    file.close();  // the file stays until this object goes
    if (!written)
        LOGW("cannot write the temporary page image %s", qPrintable(file.fileName()));
    return written;
}

QString JobTempImage::path() const
{
    return written ? file.fileName() : QString();
}

QByteArray JobTempImage::nativePath() const
{
    return QFile::encodeName(path());
}
