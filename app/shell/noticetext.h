// The text of a notice laid out for the room it has: one line where it fits,
// else wrapped into lines no wider than the room, so a notice with a long
// path stays within the window and off its controls.
#pragma once

#include <QSize>
#include <QString>

class QLabel;

namespace noticetext {

inline constexpr int kLineHeight = 24;
inline constexpr int kMargin = 12;  // above and below the text

// Sets the label's plain text (a path is shown as it is) and sizes it: its
// one line's width, or widest when wrapped. A room narrower than a few
// words still gets a few words a line. Returns the size the text takes.
QSize fit(QLabel* label, const QString& text, int widest);

// The notice's height around a text of that size.
int noticeHeight(QSize text);

}  // namespace noticetext
