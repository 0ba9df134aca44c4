// The text tool: its style bar and undo dialog, the colour pop-up, the
// restyling of the open text box, and undo, redo and clear on the current
// sub-page's annotations. The box itself and the presses are in
// tavrenix_textbox.cpp.
#include "tavrenix.h"
#include "toolmode.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QPainter>

#include "appcontext.h"
#include "chexiaodialog.h"
#include "mydrawduibipizhu.h"
#include "tavrenix_form.h"
#include "tooldialogs.h"
#include "wenzidialog.h"
#include "yansedialog.h"
#include "settings.h"
#include "annotationrecords.h"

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
