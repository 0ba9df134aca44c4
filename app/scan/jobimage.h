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

    // Straightens the page (deskewImage) and saves it as JPEG at the default
    // quality. False when the page is empty or cannot be saved.
    bool saveStraightened(QImage page);

    QString path() const { return file.fileName(); }
    QString folder() const;    // ends with '/'
    QString fileName() const;  // without the folder

private:
    QTemporaryFile file;
};
