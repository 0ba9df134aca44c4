#pragma once
// Rendered test pages for the skew tests: printed text (Latin or Chinese, one
// or two columns, optionally a picture) on paper, turned by a known angle and
// laid on a desk.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <cmath>
#include <vector>

#include <opencv2/core.hpp>

namespace deskewtest {

// Text rendering needs a GUI application (offscreen in tests).
inline void ensureGuiApp()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "deskew_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

struct PageStyle {
    const char* family;
    int pixelSize;
    bool chinese;
    int columns;
    bool picture;
};

inline QString sampleText(bool chinese)
{
    if (chinese)
        return QString::fromUtf8(
            "文档摄像头把纸上的内容实时显示在屏幕上，老师可以在课堂上展示课本、作业和实验过程。"
            "扫描页面先找到纸张的区域，再把倾斜的页面转正，然后进行文字识别并导出。");
    return QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the teacher shows the page to the "
        "class. Scanned pages are straightened before recognition so that every printed line "
        "reads level, and the export keeps the words in their order.");
}

// Breaks text into lines no wider than width, word by word (character by
// character for Chinese).
inline std::vector<QString> wrapText(const QString& text, const QFontMetrics& fm, int width, bool chinese)
{
    std::vector<QString> lines;
    QString line;
    const QStringList tokens =
        chinese ? text.split(QString(), Qt::SkipEmptyParts) : text.split(' ', Qt::SkipEmptyParts);
    const QString sep = chinese ? QString() : QStringLiteral(" ");
    for (const QString& t : tokens) {
        const QString next = line.isEmpty() ? t : line + sep + t;
        if (fm.horizontalAdvance(next) > width && !line.isEmpty()) {
            lines.push_back(line);
            line = t;
        } else {
            line = next;
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

// Upright paper of the given size with text in the style.
inline QImage renderPaper(QSize size, const PageStyle& style)
{
    ensureGuiApp();
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(QColor(250, 250, 247));
    QPainter p(&paper);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    p.setFont(font);
    p.setPen(QColor(25, 25, 30));

    const int margin = size.width() / 10;
    const int gap = style.columns > 1 ? margin / 2 : 0;
    const int colWidth = (size.width() - 2 * margin - gap * (style.columns - 1)) / style.columns;
    int top = margin;
    if (style.picture) {
        const QRect pic(margin, margin, size.width() - 2 * margin, size.height() / 4);
        QLinearGradient g(pic.topLeft(), pic.bottomRight());
        g.setColorAt(0, QColor(40, 120, 200));
        g.setColorAt(1, QColor(230, 160, 40));
        p.fillRect(pic, g);
        p.setBrush(QColor(40, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(pic.center(), pic.height() / 4, pic.height() / 4);
        p.setPen(QColor(25, 25, 30));
        top = pic.bottom() + margin / 2;
    }
    const QFontMetrics fm(font);
    const QString text = sampleText(style.chinese);
    for (int c = 0; c < style.columns; ++c) {
        const int x = margin + c * (colWidth + gap);
        int y = top + fm.ascent();
        while (y + fm.descent() < size.height() - margin) {
            for (const QString& line : wrapText(text, fm, colWidth, style.chinese)) {
                if (y + fm.descent() >= size.height() - margin)
                    break;
                p.drawText(x, y, line);
                y += fm.lineSpacing();
            }
            y += fm.lineSpacing();  // paragraph gap
        }
    }
    return paper;
}

// Paper turned clockwise on screen by degrees about the canvas centre, on a desk.
inline QImage placeOnDesk(const QImage& paper, QSize canvas, QColor desk, double degrees)
{
    QImage scene(canvas, QImage::Format_RGB32);
    scene.fill(desk);
    QPainter p(&scene);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-paper.width() / 2.0, -paper.height() / 2.0), paper);
    p.end();
    return scene.convertToFormat(QImage::Format_RGB888);
}

// Angle (degrees, positive counter-clockwise correction) at which the text
// baselines of a page line up best in rows: projection profiles of the lower
// edges of dark, colourless strokes over +-range in 0.1 degree steps.
// Independent of the code under test.
inline double textLineAngle(const QImage& page, double range = 3.0)
{
    const QImage img = page.convertToFormat(QImage::Format_RGB888);
    auto inkAt = [&](int x, int y) {
        const uchar* p = img.constScanLine(y) + 3 * x;
        const int hi = std::max(p[0], std::max(p[1], p[2]));
        const int lo = std::min(p[0], std::min(p[1], p[2]));
        return hi < 130 && hi - lo < 30;
    };
    // The edges are left out: a straightened page may keep a sliver of desk there.
    const int edge = std::max(4, std::min(img.width(), img.height()) / 30);
    std::vector<cv::Point2f> baseline;
    for (int y = edge; y < img.height() - edge; ++y)
        for (int x = edge; x < img.width() - edge; ++x)
            if (inkAt(x, y) && !inkAt(x, y + 1))
                baseline.emplace_back(float(x), float(y));

    double bestAngle = 0, bestScore = -1;
    const int bins = img.height() * 2 + img.width() * 2;
    std::vector<double> hist(static_cast<size_t>(bins));
    for (int step = -int(range * 10); step <= int(range * 10); ++step) {
        const double a = step * 0.1 * M_PI / 180.0;
        const double sa = std::sin(a), ca = std::cos(a);
        std::fill(hist.begin(), hist.end(), 0.0);
        // Rows of the page turned by a (y' = -x sin a + y cos a).
        for (const auto& p : baseline) {
            const int bin = int(std::lround(-p.x * sa + p.y * ca)) + img.width();
            if (bin >= 0 && bin < bins)
                hist[size_t(bin)] += 1;
        }
        double score = 0;
        for (double h : hist)
            score += h * h;
        if (score > bestScore) {
            bestScore = score;
            bestAngle = step * 0.1;
        }
    }
    return bestAngle;
}

}  // namespace deskewtest
