#pragma once
// Rendered A4 pages of printed text for the recognition tests and the OCR
// benchmark, with the lines they hold, and a measure of how much of a page's
// text a recognition got right, in order.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "deskew_pages.h"

namespace ocrpages {

// Text rendering needs a GUI application (offscreen in tests).
using deskewtest::ensureGuiApp;

struct Page {
    QImage image;
    QStringList lines;  // as printed, top to bottom
};

inline const QString& englishText()
{
    static const QString text = QStringLiteral(
        "Document cameras let a teacher show a printed page to the whole class at once. The camera looks down "
        "at the desk, and the picture appears on the large screen behind the teacher. Students can follow every "
        "word while the teacher points at a line, writes a note beside it, or zooms in on a small table of "
        "numbers. After the lesson the page can be scanned, straightened and saved, so that nobody has to type "
        "it again. Text recognition turns the picture of the page into plain text that a word processor or a "
        "spreadsheet can open. A good scan keeps the lines in their order, reads almost every word correctly, "
        "and copes with pages that lie slightly turned on the desk. Numbers such as 1024, 365 and 42 must come "
        "out right as well, because worksheets often list measurements, prices or dates. When the light is "
        "even and the print is clear, the recognised text needs hardly any correction before it is shared with "
        "the class or printed for homework.");
    return text;
}

inline const QString& chineseText()
{
    static const QString text = QString::fromUtf8(
        "文档摄像头可以让老师把一页印刷的文字同时展示给全班同学。摄像头从上方拍摄桌面，画面出现在老师身后的大屏幕上。"
        "学生可以跟着老师的手指逐行阅读，老师也可以在旁边写下注释，或者放大一张小小的数字表格。下课以后，这一页可以被扫描、"
        "校正并保存，这样就没有人需要再把它输入一遍。文字识别把这一页的图片变成普通的文字，文字处理软件和电子表格都可以打开。"
        "好的扫描会保持每一行的顺序，几乎读对每一个字，并且能够处理在桌面上稍微倾斜的页面。光线均匀、印刷清楚的时候，"
        "识别出来的文字几乎不需要修改，就可以分享给全班或者打印出来作为家庭作业。");
    return text;
}

// Breaks text into lines that fit width with the font: at spaces for text
// with spaces, anywhere for Chinese.
inline QStringList wrap(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    const bool words = text.contains(QLatin1Char(' '));
    const QStringList pieces = words ? text.split(QLatin1Char(' ')) : text.split(QString(), Qt::SkipEmptyParts);
    QString line;
    for (const QString& piece : pieces) {
        const QString candidate = line.isEmpty() ? piece : line + (words ? QStringLiteral(" ") : QString()) + piece;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << line;
            line = piece;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// An A4 page at 200 dots per inch with the text in 12 point type.
inline Page renderPage(const QString& text, const QString& family)
{
    ensureGuiApp();
    constexpr int kWidth = 1654, kHeight = 2339, kMargin = 180;
    Page page;
    page.image = QImage(kWidth, kHeight, QImage::Format_RGB888);
    page.image.fill(Qt::white);
    page.image.setDotsPerMeterX(7874);
    page.image.setDotsPerMeterY(7874);
    QFont font(family);
    font.setPixelSize(33);
    const QFontMetrics metrics(font);
    page.lines = wrap(text, metrics, kWidth - 2 * kMargin);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    int baseline = kMargin + metrics.ascent();
    for (const QString& line : page.lines) {
        painter.drawText(kMargin, baseline, line);
        baseline += metrics.lineSpacing() * 3 / 2;
    }
    return page;
}

inline Page englishPage()
{
    return renderPage(englishText(), QStringLiteral("Liberation Serif"));
}

inline Page chinesePage()
{
    return renderPage(chineseText(), QStringLiteral("Noto Serif CJK SC"));
}

// Words without surrounding punctuation; for Chinese, every character.
inline QStringList tokens(const QString& text)
{
    QStringList out;
    const QRegularExpression cjk(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    for (QString word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        word.remove(QRegularExpression(QStringLiteral("^[\\p{P}\\p{S}]+|[\\p{P}\\p{S}]+$")));
        if (word.contains(cjk)) {
            for (const QChar c : word)
                if (QString(c).contains(cjk))
                    out << QString(c);
        } else if (!word.isEmpty()) {
            out << word;
        }
    }
    return out;
}

// The share of the expected text's tokens that the recognised text holds in
// the same order (their longest common subsequence): words out of order or
// lines swapped count as wrong.
inline double shareRightInOrder(const QString& expected, const QString& recognised)
{
    const QStringList a = tokens(expected), b = tokens(recognised);
    if (a.isEmpty())
        return b.isEmpty() ? 1.0 : 0.0;
    std::vector<int> previous(size_t(b.size()) + 1, 0), current(previous.size(), 0);
    for (int i = 1; i <= a.size(); ++i) {
        for (int j = 1; j <= b.size(); ++j)
            current[size_t(j)] = a[i - 1] == b[j - 1] ? previous[size_t(j - 1)] + 1
                                                      : std::max(previous[size_t(j)], current[size_t(j - 1)]);
        std::swap(previous, current);
    }
    return double(previous.back()) / double(a.size());
}

// The recognised text's lines that hold text.
inline QStringList textLines(const QString& recognised)
{
    QStringList lines;
    for (const QString& line : recognised.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

}  // namespace ocrpages
