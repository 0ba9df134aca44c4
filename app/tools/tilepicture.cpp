#include "tilepicture.h"

#include <QFile>
#include <QImageReader>

#include <turbojpeg.h>

#include <vector>

namespace tilepicture {

namespace {

bool tooLarge(QSize size)
{
    return qint64(size.width()) * qint64(size.height()) > kMaxPixels;
}

// Qt's JPEG reader fills what a cut-off file lacks with grey and reports
// the picture as read; libjpeg only warns. A decode at an eighth of the
// size reads every coded byte all the same and tells.
bool jpegIsWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    tjhandle decoder = tjInitDecompress();
    if (!decoder)
        return true;  // nothing to check with: as Qt read it
    int width = 0, height = 0, subsampling = 0, colours = 0;
    bool whole = tjDecompressHeader3(decoder, data, static_cast<unsigned long>(bytes.size()), &width, &height,
                                     &subsampling, &colours) == 0;
    if (whole) {
        const tjscalingfactor eighth{1, 8};
        const int w = TJSCALED(width, eighth), h = TJSCALED(height, eighth);
        // CMYK pictures decode only to CMYK; grey is enough for the rest.
        const int layout = colours == TJCS_CMYK ? TJPF_CMYK : TJPF_GRAY;
        std::vector<unsigned char> small(size_t(w) * size_t(h) * size_t(tjPixelSize[layout]));
        // A warning (premature end, corrupt data) is a failure here.
        whole = tjDecompress2(decoder, data, static_cast<unsigned long>(bytes.size()), small.data(), w, 0, h, layout,
                              0) == 0;
    }
    tjDestroy(decoder);
    return whole;
}

}  // namespace

QImage read(const QString& path, Refusal* refusal)
{
    Refusal why = Refusal::None;
    QImage picture;
    QImageReader reader(path);
    const QByteArray format = reader.format();  // told before the read, not after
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
    } else if (format == "jpeg" && !jpegIsWhole(path)) {
        picture = QImage();
        why = Refusal::Incomplete;
    }
    if (refusal)
        *refusal = why;
    return picture;
}

}  // namespace tilepicture
