/*
 * Saves a page as a JPEG under a unique name and gives out its path only once the save succeeded.
 */
#include "jobtempimage.h"

#include <QFile>

#include "appcontext.h"
#include "logger.h"

bool JobTempImage::write(const QImage& page)
{
    const QString pattern = privateTempPath(QStringLiteral("scan_page_XXXXXX.jpg"));
    if (pattern.isEmpty()) {
        LOGW("no private temporary folder for the page image");
        return false;
    }
    file.setFileTemplate(pattern);
    if (!file.open()) {
        LOGW("cannot create a temporary page image in %s", qPrintable(pattern));
        return false;
    }
    written = page.save(&file, "JPEG");
    file.close();  // the file stays until this object goes
    if (!written)
        LOGW("cannot write the temporary page image %s", qPrintable(file.fileName()));
    return written;
}

QString JobTempImage::path() const
{
    // The file has a name as soon as it is opened, so written, not the name, tells whether it
    // holds a whole page.
    return written ? file.fileName() : QString();
}

QByteArray JobTempImage::nativePath() const
{
    return QFile::encodeName(path());
}
