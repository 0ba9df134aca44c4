#include "tilepicture.h"

#include <QImageReader>

namespace tilepicture {

namespace {

bool tooLarge(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > kMaxPixels;
}

}  // namespace

QImage read(const QString& path, Refusal* refusal)
{
    Refusal why = Refusal::None;
    QImage picture;
    QImageReader reader(path);
    if (!reader.canRead()) {
        why = Refusal::NotAPicture;
    } else if (reader.size().isValid() && tooLarge(reader.size())) {
        why = Refusal::TooLarge;
    } else if (!reader.read(&picture) || picture.isNull()) {
        // A truncated file can leave a half-read picture behind.
        picture = QImage();
        why = Refusal::NotAPicture;
    } else if (tooLarge(picture.size())) {
        // A format whose header tells no size.
        picture = QImage();
        why = Refusal::TooLarge;
    }
    if (refusal)
        *refusal = why;
    return picture;
}

}  // namespace tilepicture
