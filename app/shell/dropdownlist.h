// The program's drop-down lists: the list opens under its box (or above it
// near the screen's bottom) with as many rows as asked for, in the box's
// font. Without this the platform style lays a list in its small default
// font over the whole screen.
#pragma once

class QComboBox;
class QString;

// style: the box's own style sheet; maxVisible: rows shown at once, 0 keeps
// the box's count.
void makeDropDownList(QComboBox* combo, const QString& style, int maxVisible);
