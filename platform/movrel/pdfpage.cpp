// Image to PDF: one page the size the image prints at by its own resolution,
// the image filling it.
#include "movrel.h"
#include "movrellog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
// The writer's own resolution: the page's painting grid, not the image's.
constexpr int kDotsPerInch = 300;

// The image's printed size; a standard paper size when within a point or two
// of one, so viewers and printers know the sheet.
QPageSize pageSizeOf(const QImage& image)
{
    const QSizeF millimetres(image.width() * 1000.0 / image.dotsPerMeterX(),
                             image.height() * 1000.0 / image.dotsPerMeterY());
    return QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}
}  // namespace

extern "C" bool Movrel_PDF(const char* imagePath, const char* pdfPath)
{
    if (!imagePath || !pdfPath || !*pdfPath)
        return false;
    // The PDF writer's painter needs the GUI library's fonts and paint engine.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        MOVREL_WARN("PDF writing needs a GUI application");
        return false;
    }
    const QImage image(QFile::decodeName(imagePath));
    if (image.isNull()) {
        MOVREL_WARN("cannot read image \"%s\"", imagePath);
        return false;
    }
    // Made in memory, then written beside the target and put in place only
    // when whole: the PDF writer does not see a short write on a full disk.
    QByteArray bytes;
    QBuffer memory(&bytes);
    memory.open(QIODevice::WriteOnly);
    QPdfWriter writer(&memory);
    writer.setResolution(kDotsPerInch);
    writer.setPageSize(pageSizeOf(image));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        MOVREL_WARN("cannot write PDF \"%s\"", pdfPath);
        return false;
    }
    painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
    if (!painter.end()) {
        MOVREL_WARN("cannot make PDF \"%s\"", pdfPath);
        return false;
    }
    // A QSaveFile keeps small writes in its buffer and its commit reports
    // success when writing them out fails: the flush and the error state tell.
    QSaveFile file(QFile::decodeName(pdfPath));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
        file.error() == QFileDevice::NoError && file.commit())
        return true;
    MOVREL_WARN("cannot write PDF \"%s\": %s", pdfPath, file.errorString().toUtf8().constData());
    file.cancelWriting();
    return false;
}
