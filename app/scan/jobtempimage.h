// A JPEG of one job's own in the program's private temporary folder, for the
// layers that read a page from a file. It goes when the object goes, so two
// jobs never share one and none is left behind.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryFile>

class JobTempImage {
public:
    // False, with the reason logged, when the private folder is unusable or
    // the page cannot be written.
    bool write(const QImage& page);
    // Empty until write succeeded.
    QString path() const;
    // The same as 8-bit file-system bytes, for the layers' C interfaces.
    QByteArray nativePath() const;

private:
    QTemporaryFile file;
    bool written = false;
};
