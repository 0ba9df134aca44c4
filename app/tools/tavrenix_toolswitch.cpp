// Closing whatever tool of the tool bar is open, before another tool, the
// snapshot, the read-aloud tool or the scan page takes over. Placed masks
// and a running recording survive it.
#include "tavrenix.h"

#include <QLineEdit>

#include "tavrenix_form.h"
#include "toolmode.h"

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
}
