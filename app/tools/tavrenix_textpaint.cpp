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
    const bool light = AppContext::readSetting(settingkeys::baibanType.key, settingkeys::baibanType.defaultValue)
                           .toInt() == 0;
    painter.fillRect(rect(), light ? QColor(Qt::white) : QColor("#2f4f4f"));
    paintTextAnnotations(painter, whiteboardTexts, fn_drawText_editedIndexOn(1));
}
