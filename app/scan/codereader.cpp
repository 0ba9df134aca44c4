#define ZX_USE_UTF8 1
#include "codereader.h"

#include <ZXing/ReadBarcode.h>

#include "logger.h"

namespace codescan {

namespace {
const QString kQrCodeFormat = QStringLiteral("QRCode");
}

QVector<FoundCode> readAllCodes(const QImage& picture)
{
    QVector<FoundCode> found;
    if (picture.isNull())
        return found;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Rows of a QImage are padded to four bytes: the real row length is the stride.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                grey.bytesPerLine(), 1);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    // zxing-cpp 1.4 aborts the process on some Code 128 pictures when it
    // downscales; the full-size picture reads them.
    hints.setTryDownscale(false);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            found.push_back(
                {QString::fromLatin1(ZXing::ToString(result.format())), QString::fromStdString(result.text())});
    }
    return found;
}

CodeReading chooseCode(const QVector<FoundCode>& found, int mode)
{
    CodeReading reading;
    for (const FoundCode& code : found) {
        // Decoded text may carry secrets (Wi-Fi keys, tokens): only its kind and length are logged.
        LOGI("code found: %s, %d characters", qPrintable(code.format), int(code.text.size()));
        const bool isQr = code.format == kQrCodeFormat;
        if (isQr == (mode == QrCodeMode)) {
            reading.text = code.text;
            reading.format = code.format;
            reading.fail = code.text.isEmpty();
            break;
        }
    }
    return reading;
}

CodeReading barcodeTask(const QImage& frame, const std::atomic<int>& mode)
{
    const QVector<FoundCode> found = readAllCodes(frame);
    return chooseCode(found, mode.load());
}

}  // namespace codescan

QUrl openableWebLink(const QString& text)
{
    // Links are offered for texts that begin with "http" as printed; "HTTP://" is shown as text only.
    if (!text.startsWith(QLatin1String("http")))
        return QUrl();
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}
