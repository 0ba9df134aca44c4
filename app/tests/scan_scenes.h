#pragma once
// Camera pictures of a printed sheet lying on a darker desk, turned by
// quarter turns and seen in perspective, and checks of a scanned page that
// do not use the code under test: is it the sheet alone, and is it upright.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

namespace scantest {

inline const QSize kSheetSize(850, 1100);

// Where the sheet's dark heading bar lies, as fractions of the sheet: the
// mark that tells up from down without reading the text.
inline const QRectF kHeadingBar(0.10, 0.05, 0.45, 0.06);

// A portrait sheet: the heading bar, then lines of print of the given size.
inline QImage printedSheet(int pixelSize = 22)
{
    QImage sheet(kSheetSize, QImage::Format_RGB32);
    sheet.fill(QColor(248, 247, 242));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bar(kHeadingBar.x() * sheet.width(), kHeadingBar.y() * sheet.height(),
                     kHeadingBar.width() * sheet.width(), kHeadingBar.height() * sheet.height());
    p.fillRect(bar, QColor(30, 30, 40));
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(QColor(25, 25, 30));
    const char* const lines[] = {
        "The quick brown fox jumps over the lazy dog near the river bank.",
        "Teachers show printed pages to the whole class with a camera.",
        "Pack my box with five dozen liquor jugs before the lesson starts.",
        "How vexingly quick daft zebras jump over the sleeping cat today.",
    };
    const int left = sheet.width() / 10;
    int n = 0;
    for (int y = int(bar.bottom()) + 2 * pixelSize; y < sheet.height() - sheet.width() / 10; y += pixelSize * 3 / 2)
        p.drawText(left, y, QString::fromLatin1(lines[n++ % 4]));
    return sheet;
}

// The sheet turned clockwise by quarter turns, laid on a desk filling a
// camera picture; with perspective its far (upper) edge looks narrower.
inline QImage deskPicture(const QImage& sheet, int quarterTurns, bool perspective, QSize canvas = QSize(1920, 1080))
{
    const QImage turned = sheet.transformed(QTransform().rotate(90 * quarterTurns));
    QImage picture(canvas, QImage::Format_RGB888);
    picture.fill(QColor(96, 74, 56));
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // Lit from the upper left, as under a desk lamp.
    QLinearGradient light(0, 0, canvas.width(), canvas.height());
    light.setColorAt(0, QColor(255, 255, 255, 30));
    light.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(picture.rect(), light);

    const double scale =
        0.86 * std::min(double(canvas.width()) / turned.width(), double(canvas.height()) / turned.height());
    const double w = turned.width() * scale, h = turned.height() * scale;
    const QPointF c(canvas.width() / 2.0, canvas.height() / 2.0);
    const double inset = perspective ? 0.07 * w : 0.0;
    QPolygonF quad;
    quad << QPointF(c.x() - w / 2 + inset, c.y() - h / 2) << QPointF(c.x() + w / 2 - inset, c.y() - h / 2)
         << QPointF(c.x() + w / 2, c.y() + h / 2) << QPointF(c.x() - w / 2, c.y() + h / 2);
    QPolygonF source;  // four corners: QPolygonF(QRectF) would close the ring with a fifth
    source << QPointF(0, 0) << QPointF(turned.width(), 0) << QPointF(turned.width(), turned.height())
           << QPointF(0, turned.height());
    QTransform map;
    QTransform::quadToQuad(source, quad, map);
    p.setTransform(map);
    p.drawImage(0, 0, turned);
    return picture;
}

inline double meanGrey(const QImage& image, const QRectF& fraction)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const QRect r(int(fraction.x() * grey.width()), int(fraction.y() * grey.height()),
                  std::max(1, int(fraction.width() * grey.width())),
                  std::max(1, int(fraction.height() * grey.height())));
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += grey.constScanLine(y)[x];
    return sum / (double(r.width()) * r.height());
}

// Upright: a portrait page with the heading bar dark at the top left.
inline bool looksUpright(const QImage& page)
{
    if (page.height() <= page.width())
        return false;
    const QRectF core = kHeadingBar.adjusted(0.04, 0.015, -0.04, -0.015);
    return meanGrey(page, core) < 110;
}

// The sheet alone: its proportions, and paper, not desk, just inside its edges.
inline bool isSheetAlone(const QImage& page)
{
    const double ratio = double(std::min(page.width(), page.height())) / std::max(page.width(), page.height());
    const double sheetRatio = double(kSheetSize.width()) / kSheetSize.height();
    if (std::abs(ratio - sheetRatio) > 0.06)
        return false;
    for (const QRectF& edge : {QRectF(0.02, 0.02, 0.96, 0.01), QRectF(0.02, 0.97, 0.96, 0.01),
                               QRectF(0.02, 0.02, 0.01, 0.96), QRectF(0.97, 0.02, 0.01, 0.96)})
        if (meanGrey(page, edge) < 180)
            return false;
    return true;
}

}  // namespace scantest
