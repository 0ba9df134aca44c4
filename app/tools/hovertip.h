// The hover tip of the bars and tool pop-ups: a parentless label window that floats
// above everything, shown centred 20 px above the hovered control.
#pragma once

#include <QString>

class QLabel;

// A hidden tip window; its owner deletes it with itself (releaseHoverTip).
QLabel* createHoverTip();
// Centres the tip over a control whose global top-left is (x, y) and whose
// width is anchorWidth, 20 px above its top edge.
void showHoverTip(QLabel* tip, int x, int y, int anchorWidth, const QString& text);
void releaseHoverTip(QLabel*& tip);
