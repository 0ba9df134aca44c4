// Painting text annotations the one way every page paints them: pen, font,
// the box filled with its background colour, the text on its baseline and
// the underline when set.
#pragma once

#include <QList>

class QPainter;
struct WenziPizhuStruct;

// Paints the visible annotations in list order, all but the one at
// editIndex, whose open text box shows it instead (-1: none is edited).
void paintTextObjects(QPainter& painter, const QList<WenziPizhuStruct>& texts, int editIndex);
