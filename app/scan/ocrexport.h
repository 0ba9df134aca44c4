// The OCR export of a scanned page, run on a pool thread: the page is
// straightened, saved as the job's own JPEG, read by the recognition engine
// and written as a text, Word or Excel file. Free functions over copied
// inputs, so the export runs and is tested without a window.
#pragma once

#include <QImage>
#include <QString>

namespace ocrexport {

// The scan page's format box indices of the three export formats.
enum Format { Word = 4, Excel = 5, Text = 6 };

// The format the output file's own suffix names (".docx", ".xlsx", ".txt" in
// any case); any other suffix, or none, keeps the format chosen in the box.
Format formatFor(const QString& outputPath, Format chosen);

struct Job {
    QImage page;
    QString outputPath;
    Format chosen = Excel;
};

// ret: 0 when the output file was written; 1 when the page image could not
// be saved; 2 when the output file could not be written. osError: the
// system's error of the write that failed, 0 when not known.
struct Result {
    int ret = 0;
    QString outputPath;
    int osError = 0;
};

Result run(const Job& job);

// The one int the window's report slot takes: ret in the low byte, the
// system's error above it; 0 still means written.
int statusOf(const Result& result);
// The failure notice for such a status and the output path: the page image
// of the temporary folder, or the output file, and why.
QString failureNotice(int status, const QString& outputPath);

// Writers of the recognised text (UTF-8, lines split at line feeds).
// Text: UTF-8 without byte-order mark and with the platform's line ends;
// errno keeps the system's error of a failed write.
bool writeText(const QString& path, const QString& text);
// Column 1 of the sheet "Sheet1", one row a line from row 1, empty lines
// keeping their (empty) row; text XML cannot hold is dropped.
bool writeWorkbook(const QString& path, const QString& text);

}  // namespace ocrexport

// The Word and Excel exports of a saved page image; false when the output
// file could not be written.
bool scan_ocr_toWord(const QString& imagePath, const QString& outputPath);
bool scan_ocr_toExcel(const QString& imagePath, const QString& outputPath);
