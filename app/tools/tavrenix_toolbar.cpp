// The tool bar's shared part: closing the open tool, the pop-ups the pen
// and text tools share, and the mask button.
//
// Closing whatever tool of the tool bar is open, before another tool, the
// snapshot, the read-aloud tool or the scan page takes over. Placed masks
// and a running recording survive it.
#include "tavrenix.h"

#include <QLineEdit>

#include "appcontext.h"
#include "hmask.h"
#include "hmaskreverse.h"
#include "mubuandgaoliangdialog.h"
#include "tavrenix_form.h"
#include "tooldialogs.h"
#include "toolmode.h"
#include "yansedialog.h"

namespace {
const char* const kToolButtonClosed = "background-color:#231F20;border:1px solid #231F20;border-radius:8px";
}

void Tavrenix::fn_changeToolBarStatus()
{
    // The recording goes on without its bar.
    if (QWidget* recordBar = popupWidget(Popup::RecordBar))
        recordBar->hide();
    fn_releasePopup(Popup::Wenzi, false);
    fn_releasePopup(Popup::Chexiao, false);
    if (textEditBox) {
        // The typed text is dropped: nothing may commit it on the way out.
        disconnect(textEditBox, nullptr, this, nullptr);
        textEditBox->hide();
        textEditBox->deleteLater();
        textEditBox = nullptr;
        textEditIndex = -1;
        ui->duibi_widget_draw->textEditIndex = -1;
    }
    fn_releasePopup(Popup::Huabi, false);
    fn_releasePopup(Popup::Chexiao, false);
    fn_DrawPen_setCursor(DrawNone);
    // A placed curtain or spotlight stays.
    fn_releasePopup(Popup::MaskChooser, false);
    annotation().setToolMode(ToolNone);
    // The recording button keeps its look while a recording runs.
    for (QToolButton* button : {ui->btn_pizhu_wenzi, ui->btn_pizhu_huabi, ui->btn_mubu})
        button->setStyleSheet(QString::fromLatin1(kToolButtonClosed));
    fn_placeSavedTip();
}

// What the pen and text tools share of their pop-ups: the tool's bar and the
// undo dialog side by side, centred above the tool bar; the colour pop-up,
// one at a time, above the bar's colour buttons. Positions are in screen
// coordinates from the window's position, so they follow the window when it
// is not maximised.
// The previous pop-up of either tool goes first.
void Tavrenix::fn_newColourPopup(int mode)
{
    releaseToolDialog(this, yanseDialog);
    yanseDialog = new YanseDialog(this, mode);
    // Closes itself on a click elsewhere; never framed.
    yanseDialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A saved notice raised above it goes back down when it closes.
    connect(yanseDialog, &QDialog::finished, this, &Tavrenix::fn_placeSavedTip);
}

void Tavrenix::fn_placeToolPair(QWidget* bar, QWidget* undoDialog)
{
    const AppContext* ctx = AppContext::instance();
    const int x = this->x() + (ctx->screenWidth - bar->width() - undoDialog->width() - 20) / 2;
    const int y = this->y() + ctx->screenHeight - ui->tool_bar->height() - bar->height() - 32;
    bar->setGeometry(x, y, bar->width(), bar->height());
    undoDialog->setGeometry(x + bar->width() + 20, y, undoDialog->width(), undoDialog->height());
}

void Tavrenix::fn_placeColourPopup(QWidget* popup, QWidget* bar, int rightInset)
{
    const AppContext* ctx = AppContext::instance();
    const int x = bar->x() + bar->width() - popup->width() / 2 - rightInset;
    const int y = this->y() + ctx->screenHeight - ui->tool_bar->height() - bar->height() - popup->height() - 48;
    popup->move(x, y);
}

// The mask button: the chooser above the tool bar, and the curtain or the
// spotlight it builds. At most one mask exists; the page switch and the
// relayout release it.
void Tavrenix::fn_mask()
{
    if (annotation().toolMode() != ToolMaskChooser)
        fn_changeToolBarStatus();

    if (maskChooser) {
        // This may run inside the chooser's own click (a choice closes it):
        // it goes from view at once and is deleted once that click is over.
        fn_releasePopup(Popup::MaskChooser, true);
        annotation().setToolMode(ToolNone);
        ui->btn_mubu->setStyleSheet(QString::fromLatin1(kToolButtonClosedStyle));
    } else {
        maskChooser = new MubuAndGaoliangDialog(this);
        connect(maskChooser, &MubuAndGaoliangDialog::s_showWidgetType, this, &Tavrenix::fn_mask_create);
        fn_placeAboveToolBar(maskChooser);
        maskChooser->show();
        annotation().setToolMode(ToolMaskChooser);
        ui->btn_mubu->setStyleSheet(QString::fromLatin1(kToolButtonOpenStyle));
    }
    fn_placeSavedTip();
    if (hoverTip)
        hoverTip->hide();
}

void Tavrenix::fn_mask_create(int type)
{
    fn_releasePopup(Popup::Spotlight, true);
    fn_releasePopup(Popup::Curtain, true);
    QWidget* mask = nullptr;
    if (type == 0) {
        curtainMask = new HMask(this);
        mask = curtainMask;
    } else {
        spotlightMask = new HMaskReverse(this);
        connect(spotlightMask, &HMaskReverse::s_close, this, &Tavrenix::fn_mask_close);
        mask = spotlightMask;
    }
    mask->show();
    mask->raise();
    // Closes the chooser as the mask button would.
    ui->btn_mubu->click();
}

// Runs inside the spotlight's own close click: the release is deferred.
void Tavrenix::fn_mask_close(int type)
{
    if (type == 1)
        fn_releasePopup(Popup::Spotlight, true);
}
