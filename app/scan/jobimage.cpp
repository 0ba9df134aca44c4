#include "jobimage.h"

#include <QFileInfo>

#include "appcontext.h"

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
