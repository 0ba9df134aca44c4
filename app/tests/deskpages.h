#pragma once
// Printed pages photographed on a desk, as a teacher's camera sees them: an
// A4 page at 150 dots per inch, turned on a darker desk and lit unevenly
// (the light falls off across the whole picture), with the lines it holds.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "ocrpages.h"

namespace deskpages {

enum class Content { English, Chinese, Table };

// The rows of the table page: a header and a few rows of four columns.
inline QStringList tableRows()
{
    return {QStringLiteral("Name Subject Score Grade"),    QStringLiteral("Alice History 87 Good"),
            QStringLiteral("Bruno Physics 92 Excellent"),  QStringLiteral("Chloe Biology 78 Fair"),
            QStringLiteral("Daniel Algebra 95 Excellent"), QStringLiteral("Emma Geography 81 Good"),
            QStringLiteral("Felix Chemistry 69 Pass"),     QStringLiteral("Grace Literature 90 Excellent")};
}

// The upright page with its printed lines, 1240 by 1754 pixels.
inline ocrpages::Page renderPage(Content content)
{
    ocrpages::ensureGuiApp();
    constexpr int kWidth = 1240, kHeight = 1754, kMargin = 130;
    ocrpages::Page page;
    page.image = QImage(kWidth, kHeight, QImage::Format_RGB888);
    page.image.fill(QColor(250, 250, 246));
    page.image.setDotsPerMeterX(5906);  // 150 dots per inch
    page.image.setDotsPerMeterY(5906);
    QFont font(content == Content::Chinese ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Liberation Serif"));
    font.setPixelSize(content == Content::Chinese ? 30 : 27);
    const QFontMetrics metrics(font);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    int baseline = kMargin + metrics.ascent();
    if (content == Content::Table) {
        // Four columns ruled apart; the last one ends near the right margin.
        const int column = (kWidth - 2 * kMargin) / 4;
        for (const QString& row : tableRows()) {
            const QStringList cells = row.split(QLatin1Char(' '));
            for (int c = 0; c < cells.size(); ++c)
                painter.drawText(kMargin + c * column, baseline, cells.at(c));
            painter.drawLine(kMargin, baseline + 14, kWidth - kMargin, baseline + 14);
            baseline += metrics.lineSpacing() * 2;
        }
        page.lines = tableRows();
        return page;
    }
    const QString text = content == Content::Chinese ? ocrpages::chineseText() : ocrpages::englishText();
    page.lines = ocrpages::wrap(text, metrics, kWidth - 2 * kMargin);
    for (const QString& line : page.lines) {
        painter.drawText(kMargin, baseline, line);
        baseline += metrics.lineSpacing() * 3 / 2;
    }
    return page;
}

// The page turned clockwise on screen by degrees in the middle of a desk,
// the light falling off by falloff (0.3 = 30 %) along the direction given in
// degrees (0: from left to right, 90: from top to bottom).
inline QImage photograph(const QImage& page, double degrees, double falloff, double lightDirection,
                         QSize camera = QSize(2400, 2200))
{
    QImage scene(camera, QImage::Format_RGB888);
    scene.fill(QColor(96, 92, 86));
    {
        QPainter p(&scene);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(camera.width() / 2.0, camera.height() / 2.0);
        p.rotate(degrees);
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    // Light: 1 at the lit side of the page, 1 - falloff at the far side.
    const double a = lightDirection * M_PI / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double reach = std::max(page.width(), page.height());
    const double cx = camera.width() / 2.0, cy = camera.height() / 2.0;
    for (int y = 0; y < scene.height(); ++y) {
        uchar* row = scene.scanLine(y);
        for (int x = 0; x < scene.width(); ++x) {
            const double along = ((x - cx) * dx + (y - cy) * dy) / reach + 0.5;
            const double light = 1.0 - falloff * std::clamp(along, 0.0, 1.0);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = uchar(std::lround(row[3 * x + c] * light));
        }
    }
    return scene;
}

// The page lit as on the desk, without the desk: what a perfect outline cut
// gives, and what the straightened pages look like.
inline QImage litPage(const QImage& page, double falloff, double lightDirection)
{
    QImage lit = photograph(page, 0, falloff, lightDirection, page.size());
    lit.setDotsPerMeterX(page.dotsPerMeterX());
    lit.setDotsPerMeterY(page.dotsPerMeterY());
    return lit;
}

}  // namespace deskpages
