// The page image a background recognition job hands to the engine: a JPEG in
// the program's private temporary folder, named after "a_ocr123.jpg" but
// unique to the job, so jobs running at once never read each other's page.
// Removed when the object goes.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryFile>

class JobImage {
public:
    JobImage();

    // Straightens the page (deskewImage) and saves it as JPEG at the highest
    // quality. False when the page is empty or cannot be saved.
    bool saveStraightened(QImage page);
    // Why the page could not be saved: the system's error (0 when not known).
    int osError() const { return error; }

    QString path() const { return file.fileName(); }
    QString folder() const;    // ends with '/'
    QString fileName() const;  // without the folder

private:
    QTemporaryFile file;
    bool unusable = false;  // no private folder to write in
    int error = 0;
};

// Writes the page as a picture of the format ("JPEG", "PNG") and quality
// (-1 the format's default) into the open file, all of it or fail; the
// system's error goes into osError.
bool writePicture(QFile& file, const QImage& page, const char* format, int quality, int* osError);

// A picture of one job's own in the program's private temporary folder, for
// the layers that read a page from a file. It goes when the object goes, so
// two jobs never share one and none is left behind.
class JobTempImage {
public:
    enum Kind {
        Jpeg,
        Png,  // lossless, and its resolution kept to a thousandth of a dot per millimetre
    };
    // False, with the reason logged, when the private folder is unusable or
    // the page cannot be written.
    bool write(const QImage& page, Kind kind = Jpeg);
    // Empty until write succeeded.
    QString path() const;
    // The same as 8-bit file-system bytes, for the layers' C interfaces.
    QByteArray nativePath() const;
    // Why write failed: the system's error (0 when not known).
    int osError() const { return error; }

private:
    QTemporaryFile file;
    bool written = false;
    int error = 0;
};
