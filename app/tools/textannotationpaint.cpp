/*
 * Paints one list of text annotations with pen, font and rectangles taken from AppContext, and
 * builds the open text box's style string.
 */
#include "textannotationpaint.h"

#include <QPainter>

#include "appcontext.h"

void paintTextAnnotations(QPainter& painter, const QList<WenziPizhuStruct>& texts, int skipIndex)
{
    const AppContext* ctx = AppContext::instance();
    for (int i = 0; i < texts.size(); ++i) {
        const WenziPizhuStruct& obj = texts.at(i);
        if (!obj.visible || i == skipIndex)
            continue;
        // The underline is drawn with this pen too; fillRect brings its own colour and leaves it
        // alone.
        painter.setPen(ctx->textObjPen(obj));
        painter.setFont(ctx->textObjFont(obj));
        const TextObjRects rects = ctx->textObjRects(obj);
        painter.fillRect(rects.box, QColor(obj.backgroundColor));
        painter.drawText(rects.origin, obj.text);
        if (obj.underline)
            painter.drawLine(rects.underline);
    }
}

QString textEditBoxStyle(const QString& background, const QString& text)
{
    // Both values go in with one arg call, so a percent sign in the first is not replaced by the
    // second.
    return QStringLiteral("background-color:%1;color:%2;border:1px dashed #0096D6;").arg(background, text);
}
