// Releasing the tools' pop-ups through their common widget face, so that
// the code closing them needs none of their classes.
#include "tavrenix.h"

void Tavrenix::fn_releasePopup(Popup which, bool deferred)
{
    QWidget* popup = popupWidget(which);
    if (!popup)
        return;
    // Nothing the pop-up still sends may reach the window, nor the reverse.
    disconnect(popup, nullptr, this, nullptr);
    disconnect(this, nullptr, popup, nullptr);
    if (deferred) {
        popup->deleteLater();
    } else {
        popup->close();
        delete popup;
    }
    switch (which) {
    case Popup::Attribute:
        attributeDialog = nullptr;
        break;
    case Popup::SavedTip:
        savedTip = nullptr;
        break;
    case Popup::RecordBar:
        recordStartDialog = nullptr;
        break;
    case Popup::Wenzi:
        wenziDialog = nullptr;
        break;
    case Popup::Chexiao:
        chexiaoDialog = nullptr;
        break;
    case Popup::Huabi:
        huabiDialog = nullptr;
        break;
    case Popup::MaskChooser:
        maskChooser = nullptr;
        break;
    case Popup::Curtain:
        curtainMask = nullptr;
        break;
    case Popup::Spotlight:
        spotlightMask = nullptr;
        break;
    }
}
