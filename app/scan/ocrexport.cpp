/*
 * Turns a page image into a text, Word or Excel file with engines that read from an image file.
 * run saves the straightened page first, picks the format and passes the saved path to the
 * matching export, which recognises the text and writes it. The JobImage lives until run returns,
 * so its path stays usable for the export. statusOf and failureNotice pack and unpack the outcome
 * and must agree on the layout.
 */
#include "ocrexport.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "folvane.h"
#include "jobimage.h"
#include "logger.h"
#include "pexoocrex.h"
#include "savefailure.h"
#include "wholefile.h"
#include "xmltext.h"

namespace ocrexport {

namespace {

QByteArray localPath(const QString& path)
{
    return QFile::encodeName(path);
}

// The engine's text, copied at once; a null answer is an empty text.
QString recognisedText(const char* answer)
{
    return answer ? QString::fromUtf8(answer) : QString();
}

// Shared by the text and Excel exports; Word has an engine call of its own. A null answer becomes
// an empty text, and the export goes on with that.
QString pageText(const QString& imagePath)
{
    const QByteArray image = localPath(imagePath);
    return recognisedText(fnPexoOCREx(image.constData(), 50, 1024, 0.6f, 0.3f, 1.6f, 1.6f, true, true));
}

bool writeWorkbookTo(const QString& path, const QString& text)
{
    const QByteArray file = localPath(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, "Sheet1") : nullptr;
    if (!sheet) {
        LOGW("OCR export: workbook \"%s\" not created", qPrintable(path));
        // A workbook that exists without its sheet still has to be closed, since closing is what
        // frees it.
        if (workbook)
            workbook_close(workbook);
        return false;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The library counts rows from 0: "a", an empty line and "b" fill rows 0 and 2 and leave row 1
    // blank.
    for (int row = 0; row < lines.size(); ++row) {
        const std::string cell = xmltext::withoutForbiddenChars(lines.at(row).toStdString());
        // An empty line keeps its row; the library writes no cell for it.
        if (!cell.empty())
            worksheet_write_string(sheet, lxw_row_t(row), 0, cell.c_str(), nullptr);
    }
    // The xlsx file is put together only on closing, so errors in saving surface here; the
    // workbook is freed either way.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        LOGW("OCR export: workbook \"%s\" not saved: %s", qPrintable(path), lxw_strerror(closed));
        return false;
    }
    return true;
}

bool exportText(const QString& imagePath, const QString& outputPath)
{
    return writeText(outputPath, pageText(imagePath));
}

}  // namespace

Format formatFor(const QString& outputPath, Format chosen)
{
    // Only what follows the last dot counts, in lower case: "page.v2.DOCX" gives "docx" and so
    // Word.
    const QString suffix = QFileInfo(outputPath).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return Text;
    if (suffix == QLatin1String("docx"))
        return Word;
    if (suffix == QLatin1String("xlsx"))
        return Excel;
    return chosen;
}

Result run(const Job& job)
{
    Result result;
    result.outputPath = job.outputPath;
    JobImage image;
    if (!image.saveStraightened(job.page.copy())) {
        LOGW("OCR export: page image not saved for \"%s\"", qPrintable(job.outputPath));
        result.ret = 1;
        result.osError = image.osError();
        return result;
    }
    bool written = false;
    switch (formatFor(job.outputPath, job.chosen)) {
        case Text:
            written = exportText(image.path(), job.outputPath);
            // The whole-file writer leaves its error in errno; the libraries
            // of the other formats may not, so their folder tells.
            result.osError = written ? 0 : errno;
            break;
        case Word:
            written = scan_ocr_toWord(image.path(), job.outputPath);
            break;
        case Excel:
            written = scan_ocr_toExcel(image.path(), job.outputPath);
            break;
    }
    result.ret = written ? 0 : 2;
    return result;
}

// A ret of 2 with system error 13 gives 2 + 13 * 256 = 3330, which failureNotice splits again.
// Success drops osError, so it is plain 0.
int statusOf(const Result& result)
{
    return result.ret == 0 ? 0 : (result.ret & 0xFF) | (result.osError << 8);
}

QString failureNotice(int status, const QString& outputPath)
{
    const int osError = status >> 8;
    if ((status & 0xFF) == 1)
        return savefailure::temporaryNotice(osError);
    return savefailure::notice(outputPath, osError);
}

bool writeText(const QString& path, const QString& text)
{
    QString why;
    if (wholefile::writeBytes(path, text.toUtf8(), &why))
        return true;
    // Logging may change errno, so it is kept aside and put back for run, which reads it after a
    // failed text export.
    const int failure = errno;
    LOGW("OCR export: \"%s\" not written: %s", qPrintable(path), qPrintable(why));
    errno = failure;
    return false;
}

bool writeWorkbook(const QString& path, const QString& text)
{
    // The library writes under the name it is given and leaves what it has
    // there when it fails.
    return wholefile::writeVia(path, [&](const QString& temporary) { return writeWorkbookTo(temporary, text); });
}

}  // namespace ocrexport

// Needs two engine calls: the first reads the text, the second gets the image, that text and the
// output path, and a non-null answer counts as written.
bool scan_ocr_toWord(const QString& imagePath, const QString& outputPath)
{
    QByteArray image = QFile::encodeName(imagePath);
    const QString text =
        ocrexport::recognisedText(fnPexoOCRField(image.data(), 0, 0, 0.2f, 0.1f, 3.0f, 1.5f, false, false));
    QByteArray body = text.toUtf8();
    QByteArray output = QFile::encodeName(outputPath);
    return fnGetPageInfo(image.data(), body.data(), output.data()) != nullptr;
}

bool scan_ocr_toExcel(const QString& imagePath, const QString& outputPath)
{
    return ocrexport::writeWorkbook(outputPath, ocrexport::pageText(imagePath));
}
