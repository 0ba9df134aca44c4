// The pen tool: its palette and undo dialog, the colour pop-up, and the
// slots that carry the palette's choices to the current sub-page's canvas.
#include "tavrenix.h"
#include "toolmode.h"

#include <QCursor>
#include <QPixmap>

#include "appcontext.h"
#include "chexiaodialog.h"
#include "huabidialog.h"
#include "palette.h"
#include "pizhuwidget.h"
#include "tavrenix_form.h"
#include "tooldialogs.h"
#include "yansedialog.h"

// Picks the canvas by the index of the page on show. Any other index gives null, so callers have
// to test the result before use.
PizhuWidget* Tavrenix::fn_currentPenCanvas()
{
    switch (ui->present_stacked->currentIndex()) {
        case 0:
            return ui->video_widget;
        case 1:
            return ui->baiban_widget;
        case 2:
            return ui->duibi_widget;
        default:
            return nullptr;
    }
}

// Opens or closes the pen tool; whether huabiDialog exists decides which. Both ways end by placing
// the saved tip again and hiding the hover tip.
void Tavrenix::func_toolBar_huabipizhu()
{
    // Comes before the test of huabiDialog; a press while the pen is already the tool skips it and
    // goes on to close the palette.
    if (annotation().toolMode() != ToolPen)
        fn_changeToolBarStatus();

    if (huabiDialog) {
        releaseToolDialog(this, huabiDialog);
        releaseToolDialog(this, chexiaoDialog);
        releaseToolDialog(this, yanseDialog);
        annotation().setToolMode(ToolNone);
        fn_DrawPen_setCursor(DrawNone);
        ui->btn_pizhu_huabi->setStyleSheet(kToolButtonClosedStyle);
        // All three canvases are switched off, not just the current one, because the page may have
        // changed since the pen was opened. With DrawNone a canvas ignores presses and adds no
        // points on a move.
        for (PizhuWidget* canvas : {ui->video_widget, ui->baiban_widget, ui->duibi_widget})
            canvas->setType(DrawNone);
    } else {
        // Whatever tool held the undo dialog has let it go by now.
        releaseToolDialog(this, chexiaoDialog);
        huabiDialog = new HuabiDialog(this);
        chexiaoDialog = new ChexiaoDialog(this);
        connect(huabiDialog, &HuabiDialog::huabi_signals_yanse, this,
                &Tavrenix::func_toolBar_huabipizhu_showYanseDialog);
        connect(huabiDialog, &HuabiDialog::huabi_signals_type, this, &Tavrenix::func_toolBar_huabipizhu_setType);
        connect(huabiDialog, &HuabiDialog::huabi_signals_width, this, &Tavrenix::func_toolBar_huabipizhu_setWidth);
        connect(huabiDialog, &HuabiDialog::huabi_signals_color, this, &Tavrenix::func_toolBar_huabipizhu_setColor);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickChexiao, this, &Tavrenix::func_toolBar_huabipizhu_chexiao);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickHuifu, this, &Tavrenix::func_toolBar_huabipizhu_huifu);
        connect(chexiaoDialog, &ChexiaoDialog::sendClickQingkong, this, &Tavrenix::func_toolBar_huabipizhu_qingkong);

        // Both dialogs have to exist by now, as they are placed as a pair.
        fn_placeToolPair(huabiDialog, chexiaoDialog);
        huabiDialog->show();
        chexiaoDialog->show();

        annotation().setToolMode(ToolPen);
        ui->btn_pizhu_huabi->setStyleSheet(kToolButtonOpenStyle);
        fn_DrawPen_setCursor(DrawPen);
        // The canvas keeps its strokes while the tool is closed, so the new dialog's buttons are
        // set from what it already holds.
        func_toolBar_huabipizhu_setStateChexiaoDialog();
        func_toolBar_huabipizhu_setPen();
    }
    fn_placeSavedTip();
    if (hoverTip)
        hoverTip->hide();
}

void Tavrenix::func_toolBar_huabipizhu_setType(PmDrawType type)
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->setType(type);
    // Set even when no canvas is current, since the cursor belongs to the pages and not to the
    // canvas.
    fn_DrawPen_setCursor(type);
}

void Tavrenix::func_toolBar_huabipizhu_setWidth(int num)
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->setWidth(penWidthPixels(num));
}

void Tavrenix::func_toolBar_huabipizhu_setColor(QColor color)
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->setColor(color);
}

// Each canvas holds its own type, width and colour, and the palette's slots reach just the current
// one. This loads the stored choices into the canvas on show, which may have missed earlier
// changes.
void Tavrenix::func_toolBar_huabipizhu_setPen()
{
    PizhuWidget* canvas = fn_currentPenCanvas();
    if (!canvas)
        return;
    const AppContext* ctx = AppContext::instance();
    canvas->setType(static_cast<PmDrawType>(annotation().penType()));
    canvas->setWidth(ctx->penWidth());
    canvas->setColor(ctx->penColor());
}

void Tavrenix::func_toolBar_huabipizhu_chexiao()
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->chexiao();
    // Asked after the edit, because undo, redo and clear change the lists that the button states
    // are worked out from; asked before, the buttons would lag one step behind.
    func_toolBar_huabipizhu_setStateChexiaoDialog();
}

void Tavrenix::func_toolBar_huabipizhu_huifu()
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->huifu();
    func_toolBar_huabipizhu_setStateChexiaoDialog();
}

void Tavrenix::func_toolBar_huabipizhu_qingkong()
{
    if (PizhuWidget* canvas = fn_currentPenCanvas())
        canvas->qingkong();
    func_toolBar_huabipizhu_setStateChexiaoDialog();
}

void Tavrenix::func_toolBar_huabipizhu_setStateChexiaoDialog()
{
    PizhuWidget* canvas = fn_currentPenCanvas();
    // Without the dialog or a canvas there is nothing to update, so the undo, redo and clear slots
    // can call this unconditionally.
    if (chexiaoDialog && canvas)
        chexiaoDialog->setButtonState(canvas->canUndo(), canvas->canRedo(), canvas->canClear());
}

void Tavrenix::func_toolBar_huabipizhu_showYanseDialog(int)
{
    // The palette is both the receiver of the chosen colour and the anchor for placing the pop-up,
    // so without it none is opened.
    if (!huabiDialog)
        return;
    // Has to run before the connect, which needs yanseDialog to be the new pop-up. The chosen
    // colour goes to the palette's button; the canvas takes its colour from the palette's own
    // huabi_signals_color.
    fn_newColourPopup(YanseDialog::PenColour);
    connect(yanseDialog, &YanseDialog::yanse_change, huabiDialog, &HuabiDialog::setButtonColor);

    fn_placeColourPopup(yanseDialog, huabiDialog, 28);
    yanseDialog->show();
    fn_placeSavedTip();
}

void Tavrenix::fn_DrawPen_setCursor(PmDrawType type)
{
    const QString icon = penShapeIconPath(type);
    // Stays the plain arrow when the type has no icon path.
    QCursor cursor(Qt::ArrowCursor);
    if (!icon.isEmpty()) {
        // The hot spot defaults to the picture's centre.
        cursor = QCursor(QPixmap(icon).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    // All three pages get the cursor, so it stays right after a page switch. The canvases let
    // mouse events through, so the cursor is set on the pages beneath.
    for (QWidget* page : {ui->present_page1, ui->present_page2, ui->present_page3})
        page->setCursor(cursor);
}
