#pragma once
// Printed pages photographed on a desk, as a teacher's camera sees them: an
// A4 page at 150 dots per inch, turned on a grey, brown, wooden or green desk,
// perhaps running past the picture's edge, lit unevenly (the light falls off
// across the whole picture) and perhaps saved as JPEG, with the lines it holds.

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>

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

// Another page's text for each seed: English sentences of common words with
// a few numbers, Chinese clauses in a new order, table rows of other people.
// Seed 0 is the pages' usual text.
inline QString seededText(Content content, unsigned seed)
{
    if (seed == 0)
        return content == Content::Chinese ? ocrpages::chineseText() : ocrpages::englishText();
    std::mt19937 random(seed);
    const auto pick = [&random](const QStringList& from) {
        return from.at(int(std::uniform_int_distribution<int>(0, from.size() - 1)(random)));
    };
    if (content == Content::Chinese) {
        QStringList clauses =
            ocrpages::chineseText().split(QRegularExpression(QStringLiteral("[，。、]")), Qt::SkipEmptyParts);
        std::shuffle(clauses.begin(), clauses.end(), random);
        return clauses.join(QStringLiteral("，")) + QStringLiteral("。");
    }
    const QStringList words =
        QStringLiteral(
            "the a of and to in is was for on with as at by from that this it not but or have had "
            "school river window garden morning evening lesson teacher student paper table number "
            "letter answer question market village winter summer station bridge kitchen "
            "bright quiet careful simple green heavy narrow early warm yellow little famous "
            "reads writes opens carries follows builds finds keeps brings shows counts draws "
            "quickly slowly often always never together again before after above under between")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList text;
    for (int sentence = 0; sentence < 14; ++sentence) {
        const int length = std::uniform_int_distribution<int>(6, 13)(random);
        QStringList s;
        for (int w = 0; w < length; ++w)
            s << (w == length / 2 && sentence % 3 == 0 ? QString::number(random() % 2000 + 10) : pick(words));
        s[0][0] = s[0][0].toUpper();
        text << s.join(QLatin1Char(' ')) + QLatin1Char('.');
    }
    return text.join(QLatin1Char(' '));
}

inline QStringList seededTableRows(unsigned seed)
{
    if (seed == 0)
        return tableRows();
    std::mt19937 random(seed);
    const QStringList names =
        QStringLiteral("Hannah Isaac Julia Kevin Laura Martin Nora Oscar Paula Quentin").split(QLatin1Char(' '));
    const QStringList subjects =
        QStringLiteral("History Physics Biology Algebra Geography Chemistry Literature Music").split(QLatin1Char(' '));
    const QStringList grades = QStringLiteral("Pass Fair Good Excellent").split(QLatin1Char(' '));
    QStringList rows{QStringLiteral("Name Subject Score Grade")};
    for (int r = 0; r < 9; ++r) {
        const int score = int(random() % 45) + 55;
        rows << QStringList{names.at(int(random() % names.size())), subjects.at(int(random() % subjects.size())),
                            QString::number(score), grades.at(std::min(3, (score - 55) / 11))}
                    .join(QLatin1Char(' '));
    }
    return rows;
}

// The upright page with its printed lines, 1240 by 1754 pixels; pixelSize 0
// prints at the usual size (27 pixels, 30 for Chinese).
inline ocrpages::Page renderPage(Content content, unsigned seed = 0, int pixelSize = 0)
{
    ocrpages::ensureGuiApp();
    constexpr int kWidth = 1240, kHeight = 1754, kMargin = 130;
    ocrpages::Page page;
    page.image = QImage(kWidth, kHeight, QImage::Format_RGB888);
    page.image.fill(QColor(250, 250, 246));
    page.image.setDotsPerMeterX(5906);  // 150 dots per inch
    page.image.setDotsPerMeterY(5906);
    QFont font(content == Content::Chinese ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixelSize > 0 ? pixelSize : content == Content::Chinese ? 30 : 27);
    const QFontMetrics metrics(font);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    int baseline = kMargin + metrics.ascent();
    if (content == Content::Table) {
        // Four columns ruled apart; the last one ends near the right margin.
        const int column = (kWidth - 2 * kMargin) / 4;
        page.lines = seededTableRows(seed);
        for (const QString& row : page.lines) {
            const QStringList cells = row.split(QLatin1Char(' '));
            for (int c = 0; c < cells.size(); ++c)
                painter.drawText(kMargin + c * column, baseline, cells.at(c));
            painter.drawLine(kMargin, baseline + 14, kWidth - kMargin, baseline + 14);
            baseline += metrics.lineSpacing() * 2;
        }
        return page;
    }
    page.lines = ocrpages::wrap(seededText(content, seed), metrics, kWidth - 2 * kMargin);
    for (int i = 0; i < page.lines.size(); ++i) {
        if (baseline > kHeight - kMargin) {
            page.lines = page.lines.mid(0, i);  // the page is full
            break;
        }
        painter.drawText(kMargin, baseline, page.lines.at(i));
        baseline += metrics.lineSpacing() * 3 / 2;
    }
    return page;
}

// What the page lies on. Brown, wood and green desks are coloured: their
// pixels differ from grey as much as coloured print does.
enum class Desk { Grey, Brown, Wood, Green };

// How the camera sees the page: turned clockwise by degrees about its centre,
// which lies shift away from the picture's centre (a page running past the
// picture's edge), scaled by scale, on desk, with the light falling off by
// falloff (0.3 = 30 %) along lightDirection in degrees (0: from left to
// right, 90: from top to bottom); read back from a JPEG of jpegQuality when
// that is 0..100. seed draws the wood's grain.
struct Shot {
    double degrees = 0;
    double falloff = 0;
    double lightDirection = 0;
    Desk desk = Desk::Grey;
    QSize camera = QSize(2400, 2200);
    double scale = 1.0;
    QPointF shift;
    int jpegQuality = -1;
    unsigned seed = 1;
};

// The desk's own colour at a point: wood has wavy grain and knots of darker
// and lighter stripes, the other desks a plain colour.
inline void paintDesk(QImage& scene, Desk desk, unsigned seed)
{
    switch (desk) {
        case Desk::Grey:
            scene.fill(QColor(96, 92, 86));
            return;
        case Desk::Brown:
            scene.fill(QColor(122, 82, 52));
            return;
        case Desk::Green:
            scene.fill(QColor(58, 112, 74));
            return;
        case Desk::Wood:
            break;
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0, 2 * M_PI);
    const double p1 = phase(random), p2 = phase(random);
    for (int y = 0; y < scene.height(); ++y) {
        uchar* row = scene.scanLine(y);
        for (int x = 0; x < scene.width(); ++x) {
            // Stripes along x that wander up and down.
            const double wave = y + 40 * std::sin(x / 310.0 + p1) + 12 * std::sin(x / 97.0 + p2);
            const double grain = 0.5 + 0.5 * std::sin(wave / 9.0) * std::sin(wave / 53.0 + p2);
            const double shade = 0.78 + 0.3 * grain;
            row[3 * x + 0] = uchar(std::min(255.0, 168 * shade));
            row[3 * x + 1] = uchar(std::min(255.0, 116 * shade));
            row[3 * x + 2] = uchar(std::min(255.0, 70 * shade));
        }
    }
}

// Light: 1 at the lit side of the page, 1 - falloff at the far side.
inline void lightUnevenly(QImage& scene, double falloff, double lightDirection, double reach)
{
    const double a = lightDirection * M_PI / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double cx = scene.width() / 2.0, cy = scene.height() / 2.0;
    for (int y = 0; y < scene.height(); ++y) {
        uchar* row = scene.scanLine(y);
        for (int x = 0; x < scene.width(); ++x) {
            const double along = ((x - cx) * dx + (y - cy) * dy) / reach + 0.5;
            const double light = 1.0 - falloff * std::clamp(along, 0.0, 1.0);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = uchar(std::lround(row[3 * x + c] * light));
        }
    }
}

inline QImage throughJpeg(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB888);
}

// The camera's picture of the page as the shot says.
inline QImage photograph(const QImage& page, const Shot& shot)
{
    QImage scene(shot.camera, QImage::Format_RGB888);
    paintDesk(scene, shot.desk, shot.seed);
    {
        QPainter p(&scene);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(shot.camera.width() / 2.0 + shot.shift.x(), shot.camera.height() / 2.0 + shot.shift.y());
        p.rotate(shot.degrees);
        p.scale(shot.scale, shot.scale);
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    lightUnevenly(scene, shot.falloff, shot.lightDirection, shot.scale * std::max(page.width(), page.height()));
    return shot.jpegQuality >= 0 ? throughJpeg(scene, shot.jpegQuality) : scene;
}

// The page turned clockwise on screen by degrees in the middle of a grey
// desk, lit unevenly as in photograph.
inline QImage photograph(const QImage& page, double degrees, double falloff, double lightDirection,
                         QSize camera = QSize(2400, 2200))
{
    Shot shot;
    shot.degrees = degrees;
    shot.falloff = falloff;
    shot.lightDirection = lightDirection;
    shot.camera = camera;
    return photograph(page, shot);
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
