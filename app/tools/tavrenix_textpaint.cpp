// The window's painting of the live page's and the whiteboard's text
// annotations (the comparison page's overlay paints its own).
#include "tavrenix.h"

#include <QPainter>

#include "appcontext.h"
#include "settings.h"
#include "textannotationpaint.h"

void Tavrenix::fn_paint_drawText(QPainter* painter)
{
    paintTextAnnotations(*painter, liveTexts, fn_drawText_editedIndexOn(0));
}

// The background is read at every paint, so a choice shows at once and
// survives a restart.
void Tavrenix::fn_paint_baiban(QPainter& painter)
{
    const bool dark = readIntSetting(settingkeys::baibanType, 0, 1) == 1;
    painter.fillRect(rect(), dark ? QColor("#2f4f4f") : QColor(Qt::white));
    paintTextAnnotations(painter, whiteboardTexts, fn_drawText_editedIndexOn(1));
}
