// A picture stored beside the tests, read as 8-bit grey rows without their
// padding, for the tests that read real or saved pictures whole.
#pragma once

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace barvex_test {

struct StoredPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
};

// Empty (width 0) when the file cannot be read.
inline StoredPicture LoadStoredPicture(const std::string& path)
{
    const QImage q = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_Grayscale8);
    StoredPicture p;
    if (q.isNull())
        return p;
    p.width = q.width();
    p.height = q.height();
    for (int y = 0; y < q.height(); ++y)
        p.grey.insert(p.grey.end(), q.constScanLine(y), q.constScanLine(y) + q.width());
    return p;
}

}  // namespace barvex_test
