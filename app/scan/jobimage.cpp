#include "jobimage.h"

#include <QFile>
#include <QFileInfo>

#include "appcontext.h"
#include "logger.h"

JobImage::JobImage()
{
    const QFileInfo specified(AppContext::instance()->ocrTempImagePath);
    file.setFileTemplate(specified.path() + "/" + specified.completeBaseName() + "_XXXXXX." + specified.suffix());
}

bool JobImage::saveStraightened(QImage page)
{
    if (page.isNull())
        return false;
    const int dotsX = page.dotsPerMeterX(), dotsY = page.dotsPerMeterY();
    QImage straight = AppContext::deskewImage(page);
    if (straight.isNull() || !file.open())
        return false;
    // The engine judges text sizes by the resolution the file carries.
    straight.setDotsPerMeterX(dotsX);
    straight.setDotsPerMeterY(dotsY);
    const bool saved = straight.save(&file, "JPEG");
    file.close();
    return saved;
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
        LOGW("cannot create a temporary page image in %s", qPrintable(pattern));
        return false;
    }
    // The PNG at the fastest compression (quality 85 is zlib level 1): it lives
    // only until the next layer has read it.
    written = kind == Png ? page.save(&file, "PNG", 85) : page.save(&file, "JPEG");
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
