/*
 * Compares annotation records field by field and paints the text ones, leaving it to AppContext to
 * turn each record into a pen, a font and rectangles.
 */
#include "annotationrecords.h"

#include <QPainter>

#include "appcontext.h"

bool operator==(const HuabiPizhuStruct& a, const HuabiPizhuStruct& b)
{
    return a.type == b.type && a.width == b.width && a.color == b.color && a.startPoint == b.startPoint &&
           a.endPoint == b.endPoint && a.points == b.points;
}

bool operator==(const WenziPizhuStruct& a, const WenziPizhuStruct& b)
{
    return a.x == b.x && a.y == b.y && a.rect == b.rect && a.text == b.text && a.visible == b.visible &&
           a.textColor == b.textColor && a.backgroundColor == b.backgroundColor && a.fontFamily == b.fontFamily &&
           a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

void paintTextAnnotations(QPainter& painter, const QList<WenziPizhuStruct>& texts, int skipIndex)
{
    const AppContext* ctx = AppContext::instance();
    for (int i = 0; i < texts.size(); ++i) {
        const WenziPizhuStruct& obj = texts.at(i);
        if (!obj.visible || i == skipIndex)
            continue;
        // The pen colours both the text and the underline; it and the font stay set on the painter
        // after the return.
        painter.setPen(ctx->textObjPen(obj));
        painter.setFont(ctx->textObjFont(obj));
        const TextObjRects rects = ctx->textObjRects(obj);
        // TRANSPARENT parses as a colour with zero alpha, so under the default composition mode
        // this fill changes nothing.
        painter.fillRect(rects.box, QColor(obj.backgroundColor));
        painter.drawText(rects.origin, obj.text);
        if (obj.underline)
            painter.drawLine(rects.underline);
    }
}

QString textEditBoxStyle(const QString& background, const QString& text)
{
    // One arg call fills both places, so a percent sign in the first value is not taken for a
    // placeholder.
    return QStringLiteral("background-color:%1;color:%2;border:1px dashed #0096D6;").arg(background, text);
}
