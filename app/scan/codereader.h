// Reading the one QR code or barcode the code pane asks for out of a camera
// frame, with zxing-cpp, and which read texts are offered as links. Touches
// no widget, so it runs on a pool thread.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVector>

#include <atomic>

namespace codescan {

// The code pane's modes, as codeScanMode holds them.
enum CodeMode { QrCodeMode = 0, BarcodeMode = 1 };

struct FoundCode {
    QString format;  // zxing-cpp's name of the symbology ("QRCode", "EAN-13", ...)
    QString text;
};

// Every symbol in the whole picture, in the order zxing-cpp reports them.
// Any picture format; a null picture holds none.
QVector<FoundCode> readAllCodes(const QImage& picture);

struct CodeReading {
    bool fail = true;  // nothing of the mode's kind, or an empty text
    QString text;
    QString format;
};

// QR code mode takes the first QR code; barcode mode the first symbol of any
// other kind (Micro QR and Data Matrix count as barcodes).
CodeReading chooseCode(const QVector<FoundCode>& found, int mode);

// The reading job: all symbols of the copied frame, then the one the mode
// asks for as the mode stands once they are read, so a mode chosen while the
// job ran decides.
CodeReading barcodeTask(const QImage& frame, const std::atomic<int>& mode);

}  // namespace codescan

// Which decoded texts the code pane offers to open, and as what address:
// the web address a decoded text is: an http or https URL with a host,
// written with its scheme in small letters. Decoded text is outside input,
// so files, desktop entries and other schemes are never opened. An empty
// URL for any other text.
QUrl openableWebLink(const QString& text);

inline bool isOpenableWebLink(const QString& text)
{
    return !openableWebLink(text).isEmpty();
}
