// The text box of the text tool: a press opens one (new, or over the
// annotation under the pointer), the next press commits it into the lists
// of the page it was opened on, and it grows with its text.
#include "tavrenix.h"
#include "toolmode.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStackedWidget>

#include "appcontext.h"
#include "mydrawduibipizhu.h"
#include "tavrenix_form.h"
#include "annotationrecords.h"

namespace {

QFont boxFont(const QString& family, int pointSize, bool bold, bool italic, bool underline)
{
    QFont font(family, pointSize, -1, false);
    if (bold)
        font.setWeight(QFont::Bold);
    if (italic)
        font.setStyle(QFont::StyleItalic);
    font.setUnderline(underline);
    return font;
}

// Window position to base coordinates: single precision, truncated.
int toBase(int window, float scale)
{
    return static_cast<int>(static_cast<float>(window) * scale);
}

}  // namespace

void Tavrenix::fn_drawText_press_live(int x, int y)
{
    fn_drawText_press(0, x, y);
}

void Tavrenix::fn_drawText_press_baiban(int x, int y)
{
    fn_drawText_press(1, x, y);
}

void Tavrenix::fn_drawText_press_duibi(int x, int y)
{
    fn_drawText_press(2, x, y);
}

// With a box open a press only commits it; the next press opens one.
void Tavrenix::fn_drawText_press(int page, int x, int y)
{
    if (textEditBox) {
        fn_drawText_commitBox();
        return;
    }
    fn_drawText_openBox(page, QPoint(x, y));
}

void Tavrenix::fn_drawText_openBox(int page, QPoint at)
{
    const auto layer = fn_drawText_layer(page);
    if (!layer.shown)
        return;
    AppContext* ctx = AppContext::instance();
    // Hit-tested against the boxes as painted; the last one is on top.
    int picked = -1;
    for (int i = 0; i < layer.shown->size(); ++i) {
        if (ctx->textObjRects(layer.shown->at(i)).box.contains(at))
            picked = i;
    }
    textEditPage = page;
    fn_drawText_setEditIndex(picked);
    textEditPoint = picked < 0 ? at : ctx->textObjRects(layer.shown->at(picked)).box.topLeft();

    textEditBox = new QLineEdit(this);
    textEditBox->setContextMenuPolicy(Qt::NoContextMenu);
    connect(textEditBox, &QLineEdit::textChanged, this, &Tavrenix::fn_drawText_changeText);
    textEditBox->setFixedWidth(textEditBox->height());
    textEditBox->move(textEditPoint);

    if (picked >= 0) {
        const WenziPizhuStruct rec = layer.shown->at(picked);
        textEditBox->setStyleSheet(textEditBoxStyle(rec.backgroundColor, rec.textColor));
        textEditBox->setFont(boxFont(rec.fontFamily, rec.fontSize, rec.bold, rec.italic, rec.underline));
        textEditBox->setText(rec.text);
        TextStyle& style = ctx->textStyle;
        style.fontFamily = rec.fontFamily;
        style.fontSize = rec.fontSize;
        style.bold = rec.bold;
        style.italic = rec.italic;
        style.underline = rec.underline;
        const int textIndex = ctx->paletteIndexOf(QColor(rec.textColor));
        const int backgroundIndex = ctx->paletteIndexOf(QColor(rec.backgroundColor));
        if (textIndex >= 0)
            style.textColorIndex = textIndex;
        if (backgroundIndex >= 0)
            style.backgroundColorIndex = backgroundIndex;
        emit changeButtonState_toDrawText();
    } else {
        const TextStyle& style = ctx->textStyle;
        const auto names = ctx->textColorNames();
        textEditBox->setStyleSheet(textEditBoxStyle(names.second, names.first));
        textEditBox->setFont(boxFont(style.fontFamily, style.fontSize, style.bold, style.italic, style.underline));
    }
    // Shown first: a hidden widget takes no focus.
    textEditBox->show();
    textEditBox->setFocus(Qt::OtherFocusReason);
}

void Tavrenix::fn_drawText_commitBox()
{
    if (!textEditBox)
        return;
    const auto layer = fn_drawText_layer(textEditPage);
    if (layer.shown && textEditIndex != -1 && textEditIndex < layer.shown->size()) {
        // An edit keeps its place; an erased text stays as an empty annotation.
        WenziPizhuStruct rec = layer.shown->at(textEditIndex);
        fn_drawText_buildTextObj(rec, false);
        historyReplace(*layer.shown, *layer.history, textEditIndex, rec);
    } else if (layer.shown && !textEditBox->text().isEmpty()) {
        // Stored where the box stands now: maximising moves it.
        textEditPoint = textEditBox->pos();
        WenziPizhuStruct rec;
        fn_drawText_buildTextObj(rec, true);
        historyAdd(*layer.shown, *layer.history, *layer.cleared, rec);
    }
    disconnect(textEditBox, nullptr, this, nullptr);
    delete textEditBox;
    textEditBox = nullptr;
    fn_drawText_setEditIndex(-1);
    textEditPage = -1;
    fn_drawText_setStateChexiaoDialog();
    update();
}

// Its text is dropped; the annotation it edited shows again.
void Tavrenix::fn_drawText_dropBox()
{
    if (!textEditBox)
        return;
    disconnect(textEditBox, nullptr, this, nullptr);
    textEditBox->hide();
    textEditBox->deleteLater();
    textEditBox = nullptr;
    fn_drawText_setEditIndex(-1);
    textEditPage = -1;
    update();
}

// The overlay keeps its own copy for the box opened on the comparison page.
void Tavrenix::fn_drawText_setEditIndex(int index)
{
    textEditIndex = index;
    ui->duibi_widget_draw->textEditIndex = textEditPage == 2 ? index : -1;
}

int Tavrenix::fn_drawText_editedIndexOn(int page) const
{
    return textEditBox && textEditPage == page ? textEditIndex : -1;
}

// A box left open on another page goes into that page's lists, and the undo
// dialog shows the new page's history.
void Tavrenix::fn_drawText_pageChanged()
{
    if (annotation().toolMode() != ToolText || !wenziDialog)
        return;
    if (textEditBox && textEditPage != ui->present_stacked->currentIndex())
        fn_drawText_commitBox();
    fn_drawText_setStateChexiaoDialog();
}

void Tavrenix::fn_drawText_buildTextObj(WenziPizhuStruct& rec, bool isNew)
{
    if (!textEditBox)
        return;
    const AppContext* ctx = AppContext::instance();
    const TextStyle& style = ctx->textStyle;
    const QFontMetrics metrics(textEditBox->font());
    const QString text = textEditBox->text();
    if (isNew) {
        rec.x = toBase(textEditPoint.x(), ctx->scaleX);
        rec.y = toBase(textEditPoint.y(), ctx->scaleY);
    }
    const int width = metrics.horizontalAdvance(text) + (style.italic ? metrics.horizontalAdvance("n") : 0);
    const int height = metrics.height() + (style.underline ? 5 : 0);
    const auto names = ctx->textColorNames();
    rec.text = text;
    rec.rect = QRect(rec.x, rec.y, width, height);
    rec.visible = true;
    rec.textColor = names.first;
    rec.backgroundColor = names.second;
    rec.fontFamily = style.fontFamily;
    rec.fontSize = style.fontSize;
    rec.bold = style.bold;
    rec.italic = style.italic;
    rec.underline = style.underline;
}

// The box fits its text with room for two more letters.
void Tavrenix::fn_drawText_changeText(const QString& text)
{
    if (!textEditBox)
        return;
    const QFontMetrics metrics(textEditBox->font());
    const int room = 2 * metrics.horizontalAdvance("n");
    textEditBox->setFixedHeight(metrics.height());
    textEditBox->setFixedWidth(text.isEmpty() ? room : metrics.horizontalAdvance(text) + room);
}
