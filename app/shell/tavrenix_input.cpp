// Input of the frameless window: the bar buttons' hover tips and the wheel
// kept from the buttons and the scan sliders; dragging the window (with the
// open pop-ups following it), revealing the hidden top bar, and handing
// presses, moves and releases on the present page to the active tool.
#include "tavrenix.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "appcontext.h"
#include "tavrenix_form.h"
#include "toolmode.h"

namespace {

enum class TipPlace { Above, BelowAtWindowEdge, BelowCentred };

struct HoverTipRow {
    QWidget* button;
    QString text;
    bool shown;
    TipPlace place;
};

constexpr int kPopupGap = 20;
constexpr int kAboveToolBar = 32;

bool isHiddenOrAbsent(const QWidget* widget)
{
    return !widget || widget->isHidden();
}

// The pen canvas of the present sub-page shown.
PizhuWidget* currentCanvas(Ui_Tavrenix* ui)
{
    switch (ui->present_stacked->currentIndex()) {
        case 0:
            return ui->video_widget;
        case 1:
            return ui->baiban_widget;
        default:
            return ui->duibi_widget;
    }
}

}  // namespace

bool Tavrenix::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::Wheel:
            return true;  // neither the bar buttons nor the scan sliders take the wheel
        case QEvent::HoverLeave:
            if (hoverTip)
                hoverTip->hide();
            break;
        case QEvent::HoverEnter:
            fn_showHoverTipFor(watched);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// The tip of a bar button, unless the pane or tool it opens is already open.
void Tavrenix::fn_showHoverTipFor(QObject* watched)
{
    const bool frozen = AppContext::instance()->liveFrozen;
    const HoverTipRow rows[] = {
        {ui->btn_paizhao, tr("Snapshot"), true, TipPlace::Above},
        {ui->btn_luxiang, tr("Record"), isHiddenOrAbsent(popupWidget(Popup::RecordBar)), TipPlace::Above},
        {ui->btn_pizhu_wenzi, tr("Text"), !wenziDialog, TipPlace::Above},
        {ui->btn_pizhu_huabi, tr("Draw"), !huabiDialog, TipPlace::Above},
        {ui->btn_mubu, tr("Mask"), !maskChooser, TipPlace::Above},
        {ui->btn_other, tr("Text-to-Speech"), true, TipPlace::Above},
        {ui->btn_dongjie, frozen ? tr("Unfreeze Image") : tr("Freeze Image"), true, TipPlace::Above},
        {ui->btn_duijiao, tr("Auto Focus"), true, TipPlace::Above},
        {ui->btn_suofang, tr("Zoom"), ui->side_left_bar_suofang->isHidden(), TipPlace::Above},
        {ui->btn_xuanzhuan, tr("Rotate"), ui->side_left_bar_xuanzhuan->isHidden(), TipPlace::Above},
        {ui->btn_jingxiang, tr("Mirror"), ui->side_left_bar_jingxiang->isHidden(), TipPlace::Above},
        {ui->btn_shuxing, tr("Adjustments"), !attributeDialog, TipPlace::Above},
        {ui->side_right_btn_baiban, tr("Whiteboard"), ui->side_baiban_widget->isHidden(), TipPlace::Above},
        {ui->side_right_btn_duibi, tr("compare"), ui->side_duibi_widget->isHidden(), TipPlace::Above},
        {ui->btn_settings, tr("Settings"), true, TipPlace::BelowAtWindowEdge},
        {ui->btn_yanjing, barsShown ? tr("Hide Menus") : tr("Show Menus"), true, TipPlace::BelowCentred},
        {ui->btn_update, tr("Update"), true, TipPlace::BelowCentred},
    };
    for (const HoverTipRow& row : rows) {
        if (row.button != watched)
            continue;
        if (!row.shown)
            return;
        const QPoint anchor = row.button->parentWidget()->mapToGlobal(row.button->pos());
        if (row.place == TipPlace::Above)
            fn_showHoverTipAbove(anchor.x(), anchor.y(), row.text);
        else
            fn_showHoverTipBelow(anchor.x(), anchor.y(), row.text, row.place == TipPlace::BelowCentred);
        return;
    }
}

void Tavrenix::mousePressEvent(QMouseEvent* event)
{
    if (!maximised && event->button() == Qt::LeftButton) {
        dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
    }
    if (ui->stackedWidget->currentIndex() != 0)
        return;
    const QPoint p = event->pos();
    const int subPage = ui->present_stacked->currentIndex();
    if (annotation().toolMode() == ToolPen) {
        currentCanvas(ui)->drawPress(p.x(), p.y());
    } else if (annotation().toolMode() == ToolText) {
        if (subPage == 0)
            fn_drawText_press_live(p.x(), p.y());
        else if (subPage == 1)
            fn_drawText_press_baiban(p.x(), p.y());
        else
            fn_drawText_press_duibi(p.x(), p.y());
    } else if (subPage == 2) {
        fn_duibi_selectTile(p.x(), p.y());
    }
}

void Tavrenix::mouseMoveEvent(QMouseEvent* event)
{
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    const bool presentShown = ui->stackedWidget->currentIndex() == 0;
    // Pen and text strokes and the spotlight's own drag take the moves.
    if (!maximised && leftHeld && !spotlightMask && annotation().toolMode() != ToolText &&
        annotation().toolMode() != ToolPen) {
        move(event->globalPos() - dragOffset);
        event->accept();
        if (presentShown)
            fn_movePopupsWithWindow();
    }
    if (!presentShown)
        return;
    if (!barsShown)
        ui->top_bar->setVisible(ui->top_bar->geometry().contains(event->pos()));
    if (leftHeld && annotation().toolMode() == ToolPen)
        currentCanvas(ui)->drawMove(event->pos().x(), event->pos().y());
}

void Tavrenix::mouseReleaseEvent(QMouseEvent* event)
{
    if (ui->stackedWidget->currentIndex() != 0 || annotation().toolMode() != ToolPen)
        return;
    currentCanvas(ui)->drawRelease(event->pos().x(), event->pos().y());
    func_toolBar_huabipizhu_setStateChexiaoDialog();
}

// The pop-ups keep their places over the bars while the window is dragged.
void Tavrenix::fn_movePopupsWithWindow()
{
    const AppContext* ctx = AppContext::instance();
    const int X = x(), Y = y(), SW = ctx->screenWidth, SH = ctx->screenHeight;
    const int toolBarHeight = ui->tool_bar->height();

    if (QWidget* dialog = popupWidget(Popup::Attribute))
        dialog->move(X + ui->side_left_bar->width() + 32, Y + SH - dialog->height() - 16);
    for (Popup single : {Popup::RecordBar, Popup::MaskChooser}) {
        if (QWidget* popup = popupWidget(single))
            fn_placeAboveToolBar(popup);
    }
    // The text or pen pop-up with the undo pop-up beside it, the pair centred.
    QWidget* undo = popupWidget(Popup::Chexiao);
    for (Popup tool : {Popup::Wenzi, Popup::Huabi}) {
        QWidget* popup = popupWidget(tool);
        if (!popup)
            continue;
        const int undoWidth = undo ? undo->width() : 0;
        const int x0 = X + (SW - popup->width() - undoWidth - kPopupGap) / 2;
        const int y0 = Y + SH - toolBarHeight - popup->height() - kAboveToolBar;
        popup->move(x0, y0);
        if (undo)
            undo->move(x0 + popup->width() + kPopupGap, y0);
    }
    fn_placeSavedTip();
}
