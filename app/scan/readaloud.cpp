#include "readaloud.h"

#include <QFile>

#include <cstring>
#include <vector>

#include "jobimage.h"
#include "zentrope.h"

QString textOfResultBuffer(const char* buffer, int size)
{
    if (!buffer || size <= 0)
        return QString();
    const void* nul = std::memchr(buffer, '\0', size_t(size));
    const int length = nul ? int(static_cast<const char*>(nul) - buffer) : size;
    return QString::fromUtf8(buffer, length);
}

QString readAloudRecognise(const QImage& frame, void* ocrHandle)
{
    if (frame.isNull())
        return QString();
    JobImage image;
    if (!image.saveStraightened(frame.copy()))
        return QString();
    const QByteArray folder = QFile::encodeName(image.folder());
    const QByteArray name = QFile::encodeName(image.fileName());
    const OcrOptions options{};  // 28 zero bytes
    if (!OcrDetect(ocrHandle, folder.constData(), name.constData(), &options))
        return QString();
    const int size = OcrGetLen(ocrHandle);
    if (size <= 0)
        return QString();
    std::vector<char> buffer(size_t(size), '\0');
    OcrGetResult(ocrHandle, buffer.data(), size);
    return textOfResultBuffer(buffer.data(), size);
}
