/*
 * Draws annotations straight onto the caller's painter, with pen, font and rectangles worked out
 * by AppContext for each one.
 */
#include "textobjects.h"

#include <QPainter>

#include "annotationrecords.h"
#include "appcontext.h"

void paintTextObjects(QPainter& painter, const QList<WenziPizhuStruct>& texts, int editIndex)
{
    const AppContext* ctx = AppContext::instance();
    for (int i = 0; i < texts.size(); ++i) {
        const WenziPizhuStruct& obj = texts.at(i);
        if (!obj.visible || i == editIndex)
            continue;
        // Pen and font are not restored afterwards, so the caller's painter keeps those of the
        // last annotation drawn.
        painter.setPen(ctx->textObjPen(obj));
        painter.setFont(ctx->textObjFont(obj));
        const TextObjRects rects = ctx->textObjRects(obj);
        painter.fillRect(rects.box, QColor(obj.backgroundColor));
        painter.drawText(rects.origin, obj.text);
        if (obj.underline)
            painter.drawLine(rects.underline);
    }
}
