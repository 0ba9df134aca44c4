// The hover tip of the bars and tool pop-ups: a parentless label window that floats
// above everything, shown centred 20 px above the hovered control.
#pragma once

#include <QString>

class QLabel;
class QPoint;

// A hidden tip window; its owner deletes it with itself (releaseHoverTip).
QLabel* createHoverTip();
// Centres the tip over a control whose global top-left is (x, y) and whose
// width is anchorWidth, 20 px above its top edge.
void showHoverTip(QLabel* tip, int x, int y, int anchorWidth, const QString& text);
// Moves the tip to topLeft and shows it there, unless a saved-file notice is
// up under that place: the notice's path matters more than the tip.
void placeHoverTip(QLabel* tip, const QPoint& topLeft);
void releaseHoverTip(QLabel*& tip);
