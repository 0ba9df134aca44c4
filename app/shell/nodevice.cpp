/*
 * Fills and measures both labels first, then works out their places from the measured heights, and
 * only then moves and shows them.
 */
#include "nodevice.h"

#include <QLabel>

#include "appcontext.h"

namespace nodevice {

namespace {
constexpr int kGap = 32;
const char* const kLabelStyle = "color:#231F20;padding:0px;";

void prepare(QLabel* label, const QFont& font, const QString& text)
{
    // Style, font and text all affect the size, so adjustSize comes last; show reads the resulting
    // heights.
    label->setStyleSheet(QString::fromLatin1(kLabelStyle));
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setText(text);
    label->adjustSize();
}
}  // namespace

Placement place(int titleHeight, int contentHeight, int width, int height)
{
    const int total = contentHeight + titleHeight + kGap;
    // Heights of 60 and 30 in an area 400 high total 122 with the gap, so the title starts at 139
    // and the content at 231. A pair taller than the area gives a negative y.
    const int y = (height - total) / 2;
    return {QRect(0, y, width, titleHeight), QRect(0, y + titleHeight + kGap, width, contentHeight)};
}

void show(QLabel* title, QLabel* content, const QString& titleText, const QString& contentText, int width, int height,
          bool wrap)
{
    const AppContext* ctx = AppContext::instance();
    prepare(title, ctx->fontBold48, titleText);
    prepare(content, ctx->fontMedium24, contentText);
    if (wrap) {
        // Wrapping is off while measuring, so the width compared with the area is that of the
        // unwrapped text.
        content->setWordWrap(false);
        content->adjustSize();
        if (content->width() > width) {
            // Sized again at the area's width, tall enough for every line.
            content->setWordWrap(true);
            content->resize(width, content->heightForWidth(width));
        }
    }
    const Placement p = place(title->height(), content->height(), width, height);
    // Both labels are widened to the full area here; their centred alignment keeps the text in the
    // middle.
    title->setGeometry(p.title);
    content->setGeometry(p.content);
    title->show();
    content->show();
}

}  // namespace nodevice
