/*
 * Measures the text unwrapped first and turns wrapping on only when it is wider than the room.
 */
#include "noticetext.h"

#include <algorithm>

#include <QLabel>

namespace noticetext {

namespace {
constexpr int kNarrowestText = 200;
}

QSize fit(QLabel* label, const QString& text, int widest)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(text);
    label->adjustSize();
    // Raised before the comparison, so a room of 120 is treated as 200 and the returned width may
    // exceed the room asked for.
    widest = std::max(widest, kNarrowestText);
    if (label->width() <= widest)
        return QSize(label->width(), kLineHeight);
    label->setWordWrap(true);
    return QSize(widest, std::max(kLineHeight, label->heightForWidth(widest)));
}

int noticeHeight(QSize text)
{
    return text.height() + 2 * kMargin;
}

}  // namespace noticetext
