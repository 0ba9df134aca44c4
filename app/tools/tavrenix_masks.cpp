// The mask button: the chooser above the tool bar, and the curtain or the
// spotlight it builds. At most one mask exists; the page switch and the
// relayout release it.
#include "tavrenix.h"

#include "hmask.h"
#include "hmaskreverse.h"
#include "mubuandgaoliangdialog.h"
#include "tavrenix_form.h"
#include "toolmode.h"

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
