// Saving a scanned page in the export format chosen on the scan page. Every
// function tells whether the file was really written.
#pragma once

#include <QImage>
#include <QString>

namespace scanpage {

// Export formats by the format box's index.
enum ExportFormat { Jpeg = 0, Png = 1, Tiff = 2, Pdf = 3, Word = 4, Excel = 5, Text = 6 };

// Word, Excel and Text: the page goes to text recognition, not to a file here.
bool isOcrFormat(int format);

// Why a page was not written: a file of the temporary folder or the output
// itself, and the system's error (0 when not known).
struct WriteFailure {
    bool temporary = false;
    int osError = 0;
};

// The picture format named by the path's suffix (".jpg", ".png", ".tiff", ...).
// False when the suffix names none; a failed write leaves no cut-off file.
bool savePicture(const QImage& page, const QString& path, WriteFailure* failure = nullptr);

// One PDF page of the size the page's resolution gives it (its paper, as
// scanpage::makePage sets it), written by the recorder layer from a temporary
// picture of this call's own.
bool saveImageAndPdf(const QImage& page, const QString& pdfPath, WriteFailure* failure = nullptr);

// Pictures for JPEG, PNG and TIFF, a PDF for PDF; false for the OCR formats.
bool savePage(const QImage& page, const QString& path, int format, WriteFailure* failure = nullptr);

}  // namespace scanpage
