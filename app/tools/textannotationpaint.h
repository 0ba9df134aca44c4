// Painting a page's text annotations, the same on all three sub-pages: each
// visible one in list order (later ones on top), its box in the background
// colour, its text, and its underline.
#pragma once

#include <QList>
#include <QString>

#include "annotationrecords.h"

class QPainter;

// skipIndex is the annotation whose text box is open (it shows itself), or -1.
void paintTextAnnotations(QPainter& painter, const QList<WenziPizhuStruct>& texts, int skipIndex);

// The style of the open text box: the annotation's colours, and a dashed
// outline that shows where the note goes while it is typed.
QString textEditBoxStyle(const QString& background, const QString& text);
