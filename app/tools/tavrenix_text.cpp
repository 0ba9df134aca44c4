// The text tool: its style bar and undo dialog, the colour pop-up, the
// restyling of the open text box, and undo, redo and clear on the current
// sub-page's annotations. The box itself and the presses follow below.
#include "tavrenix.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

#include "annotationrecords.h"
#include "appcontext.h"
#include "chexiaodialog.h"
#include "pizhuwidget.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "tooldialogs.h"
#include "toolmode.h"
#include "wenzidialog.h"
#include "yansedialog.h"

namespace {

constexpr int kDarkInk = 14;    // the text colour at start, #231F20
constexpr int kWhiteInk = 8;    // #FFFFFF
constexpr int kWhiteboard = 1;  // the present sub-page of the whiteboard

// Until the teacher picks a text colour, a new text on the dark whiteboard
// is white (the dark start colour can hardly be read there) and elsewhere
// the start colour. True when the colour changed.
bool fitTextColourToGround(int page)
{
    TextStyle& style = AppContext::instance()->textStyle;
    if (style.textColorChosen)
        return false;
    const bool darkBoard = page == kWhiteboard && readIntSetting(settingkeys::baibanType, 0, 1) == 1;
    const int fitting = darkBoard ? kWhiteInk : kDarkInk;
    if (style.textColorIndex == fitting)
        return false;
    style.textColorIndex = fitting;
    return true;
}

}  // namespace

void Tavrenix::fn_drawText()
{
    if (annotation().toolMode() != ToolText)
        fn_changeToolBarStatus();

    if (wenziDialog) {
        releaseToolDialog(this, wenziDialog);
        releaseToolDialog(this, chexiaoDialog);
        releaseToolDialog(this, yanseDialog);
        disconnect(ui->present_stacked, &QStackedWidget::currentChanged, this, &Tavrenix::fn_drawText_pageChanged);
        fn_drawText_dropBox();
        annotation().setToolMode(ToolNone);
        ui->btn_pizhu_wenzi->setStyleSheet(kToolButtonClosedStyle);
    } else {
        // Whatever tool held the undo dialog has let it go by now.
        releaseToolDialog(this, chexiaoDialog);
        fitTextColourToGround(ui->present_stacked->currentIndex());
        wenziDialog = new WenziDialog(this);
        chexiaoDialog = new ChexiaoDialog(this);
        connect(wenziDialog, &WenziDialog::drawText_s_font_name, this, &Tavrenix::fn_drawText_fontName);
        connect(wenziDialog, &WenziDialog::drawText_s_font_size, this, &Tavrenix::fn_drawText_fontSize);
        connect(wenziDialog, &WenziDialog::drawText_s_weight, this, &Tavrenix::fn_drawText_weight);
        connect(wenziDialog, &WenziDialog::drawText_s_italic, this, &Tavrenix::fn_drawText_italic);
        connect(wenziDialog, &WenziDialog::drawText_s_underline, this, &Tavrenix::fn_drawText_underline);
        connect(wenziDialog, &WenziDialog::drawText_s_color, this, &Tavrenix::fn_drawText_showColorDialog);
        connect(this, &Tavrenix::changeButtonState_toDrawText, wenziDialog, &WenziDialog::changeButtomState);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickChexiao, this, &Tavrenix::fn_drawText_undo);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickHuifu, this, &Tavrenix::fn_drawText_redo);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickQingkong, this, &Tavrenix::fn_drawText_clear);
        // An open box stays with the page it was opened on.
        connect(ui->present_stacked, &QStackedWidget::currentChanged, this, &Tavrenix::fn_drawText_pageChanged,
                Qt::UniqueConnection);

        fn_placeToolPair(wenziDialog, chexiaoDialog);
        wenziDialog->show();
        chexiaoDialog->show();

        annotation().setToolMode(ToolText);
        ui->btn_pizhu_wenzi->setStyleSheet(kToolButtonOpenStyle);
        fn_drawText_setStateChexiaoDialog();
    }
    fn_placeSavedTip();
    if (hoverTip)
        hoverTip->hide();
}

// The box takes the new font; a changed family or size also resizes it, by
// two text changes that leave its text as it was.
void Tavrenix::fn_drawText_setBoxFont(const QFont& font, bool resize)
{
    textEditBox->setFont(font);
    if (!resize)
        return;
    const QString text = textEditBox->text();
    textEditBox->setText(text + " ");
    textEditBox->setText(text);
}

void Tavrenix::fn_drawText_fontName()
{
    if (!textEditBox)
        return;
    QFont font = textEditBox->font();
    font.setFamily(AppContext::instance()->textStyle.fontFamily);
    fn_drawText_setBoxFont(font, true);
}

void Tavrenix::fn_drawText_fontSize()
{
    if (!textEditBox)
        return;
    QFont font = textEditBox->font();
    font.setPointSize(AppContext::instance()->textStyle.fontSize);
    fn_drawText_setBoxFont(font, true);
}

void Tavrenix::fn_drawText_weight(bool on)
{
    if (!textEditBox)
        return;
    QFont font = textEditBox->font();
    font.setWeight(on ? QFont::Bold : QFont::Normal);
    fn_drawText_setBoxFont(font, false);
}

void Tavrenix::fn_drawText_italic(bool on)
{
    if (!textEditBox)
        return;
    QFont font = textEditBox->font();
    font.setStyle(on ? QFont::StyleItalic : QFont::StyleNormal);
    fn_drawText_setBoxFont(font, false);
}

void Tavrenix::fn_drawText_underline(bool on)
{
    if (!textEditBox)
        return;
    QFont font = textEditBox->font();
    font.setUnderline(on);
    fn_drawText_setBoxFont(font, false);
}

void Tavrenix::fn_drawText_color()
{
    if (!textEditBox)
        return;
    const auto names = AppContext::instance()->textColorNames();
    textEditBox->setStyleSheet(textEditBoxStyle(names.second, names.first));
}

void Tavrenix::fn_drawText_showColorDialog(int which)
{
    if (!wenziDialog)
        return;
    fn_newColourPopup(which != 0 ? YanseDialog::BackgroundColour : YanseDialog::TextColour);
    connect(yanseDialog, &YanseDialog::yanse_change, wenziDialog, &WenziDialog::setButtonColor);
    connect(yanseDialog, &YanseDialog::yanse_change, this, &Tavrenix::fn_drawText_color);

    fn_placeColourPopup(yanseDialog, wenziDialog, 68);
    yanseDialog->show();
    fn_placeSavedTip();
}

HistoryLists<WenziPizhuStruct> Tavrenix::fn_drawText_layer(int page)
{
    HistoryLists<WenziPizhuStruct> layer;
    if (page == 0) {
        layer = {&liveTexts, &liveTextHistory, &liveTextsCleared};
    } else if (page == 1) {
        layer = {&whiteboardTexts, &whiteboardTextHistory, &whiteboardTextsCleared};
    } else if (page == 2) {
        MyDrawDuibiPizhu* overlay = ui->duibi_widget_draw;
        layer = {&overlay->texts, &overlay->textHistory, &overlay->textsCleared};
    }
    return layer;
}

// The text operations repaint at once: without a camera nothing else would.
void Tavrenix::fn_drawText_undo()
{
    const auto layer = fn_drawText_layer(ui->present_stacked->currentIndex());
    if (!layer.shown)
        return;
    historyUndo(*layer.shown, *layer.history, *layer.cleared);
    fn_drawText_setStateChexiaoDialog();
    update();
}

void Tavrenix::fn_drawText_redo()
{
    const auto layer = fn_drawText_layer(ui->present_stacked->currentIndex());
    if (!layer.shown || *layer.cleared)
        return;
    historyRedo(*layer.shown, *layer.history, *layer.cleared);
    fn_drawText_setStateChexiaoDialog();
    update();
}

void Tavrenix::fn_drawText_clear()
{
    const auto layer = fn_drawText_layer(ui->present_stacked->currentIndex());
    if (!layer.shown || layer.shown->isEmpty())
        return;
    historyClear(*layer.shown, *layer.history, *layer.cleared);
    fn_drawText_setStateChexiaoDialog();
    update();
}

std::tuple<bool, bool, bool> Tavrenix::getDrawTextState()
{
    const auto layer = fn_drawText_layer(ui->present_stacked->currentIndex());
    if (!layer.shown)
        return std::make_tuple(false, false, false);
    const HistoryAvailability a = historyAvailability(*layer.shown, *layer.history, *layer.cleared);
    return std::make_tuple(a.canUndo, a.canRedo, a.canClear);
}

void Tavrenix::fn_drawText_setStateChexiaoDialog()
{
    if (!chexiaoDialog)
        return;
    const auto [undo, redo, clear] = getDrawTextState();
    chexiaoDialog->setButtonState(undo, redo, clear);
}

// The window's painting of the live page's and the whiteboard's text
// annotations (the comparison page's overlay paints its own).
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

// The text box of the text tool: a press opens one (new, or over the
// annotation under the pointer), the next press commits it into the lists
// of the page it was opened on, and it grows with its text.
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
        if (textIndex >= 0) {
            style.textColorIndex = textIndex;
            style.textColorChosen = true;
        }
        if (backgroundIndex >= 0)
            style.backgroundColorIndex = backgroundIndex;
        emit changeButtonState_toDrawText();
    } else {
        if (fitTextColourToGround(page))
            emit changeButtonState_toDrawText();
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
