#pragma once
// Reads written PDF files back with poppler's tools, as a user's viewer would.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace pdftest {

// The program's standard output, or nothing when it fails.
inline std::optional<QString> runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

struct PdfInfo {
    int pages = 0;
    QSizeF pagePoints;  // of the first page
};

inline PdfInfo pdfInfo(const QString& path)
{
    PdfInfo info;
    const QString text = runTool(QStringLiteral("pdfinfo"), {path}).value_or(QString());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.pagePoints = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

// The first page rendered at the resolution, through a PNG file beside stem.
inline QImage renderFirstPage(const QString& path, const QString& stem, int dpi = 100)
{
    if (!runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), path, stem}))
        return QImage();
    return QImage(stem + QStringLiteral(".png"));
}

}  // namespace pdftest
