#include "mydrawduibipizhu.h"

#include <QPainter>

#include "appcontext.h"

MyDrawDuibiPizhu::MyDrawDuibiPizhu(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MyDrawDuibiPizhu::~MyDrawDuibiPizhu() = default;

void MyDrawDuibiPizhu::paintEvent(QPaintEvent*)
{
    const AppContext* ctx = AppContext::instance();
    QPainter painter(this);
    for (int i = 0; i < texts.size(); ++i) {
        const WenziPizhuStruct& obj = texts.at(i);
        // The open text box shows the one being edited.
        if (!obj.visible || i == textEditIndex)
            continue;
        painter.setPen(ctx->textObjPen(obj));
        painter.setFont(ctx->textObjFont(obj));
        const TextObjRects rects = ctx->textObjRects(obj);
        painter.fillRect(rects.box, QColor(obj.backgroundColor));
        painter.drawText(rects.origin, obj.text);
        if (obj.underline)
            painter.drawLine(rects.underline);
    }
}
