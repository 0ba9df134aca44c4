// Releasing the tools' pop-ups through their common widget face, so that
// the code closing them needs none of their classes.
#include "tavrenix.h"

#include <QTimer>

#include <algorithm>

#include "appcontext.h"
#include "attributedialog.h"
#include "chexiaodialog.h"
#include "hmask.h"
#include "hmaskreverse.h"
#include "huabidialog.h"
#include "mubuandgaoliangdialog.h"
#include "recordstartdialog.h"
#include "tishidialog.h"
#include "wenzidialog.h"
#include "yansedialog.h"
#include "tavrenix_form.h"

namespace {
constexpr int kAboveToolBar = 32;
constexpr int kAboveBar = 16;  // the notice's gap over an open bar
}  // namespace

void Tavrenix::fn_placeAboveToolBar(QWidget* popup)
{
    const AppContext* ctx = AppContext::instance();
    popup->move(x() + (ctx->screenWidth - popup->width()) / 2,
                y() + ctx->screenHeight - ui->tool_bar->height() - popup->height() - kAboveToolBar);
}

namespace {
// Where a bar or pane stands on the screen: the pop-ups are windows of their
// own, the side panes lie in the main window.
QRect screenPlace(const QWidget* widget)
{
    return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}
}  // namespace

// Above the tool bar, or above whatever stands open there and would lie
// under it: the tools' bars, the side panes over the left side bar and the
// whiteboard's and comparison's panels (in a 1280 x 720 window a long path
// reaches them).
void Tavrenix::fn_placeSavedTip()
{
    if (!savedTip)
        return;
    fn_placeAboveToolBar(savedTip);
    int top = savedTip->y();
    const QList<QWidget*> bars = {
        popupWidget(Popup::Wenzi),     popupWidget(Popup::Huabi),       popupWidget(Popup::Chexiao),
        popupWidget(Popup::RecordBar), popupWidget(Popup::MaskChooser), yanseDialog,
        popupWidget(Popup::Attribute), ui->side_left_bar_suofang,       ui->side_left_bar_xuanzhuan,
        ui->side_left_bar_jingxiang,   ui->side_baiban_widget,          ui->side_duibi_widget};
    for (const QWidget* popup : bars) {
        if (!popup || !popup->isVisible())
            continue;
        const QRect place = screenPlace(popup);
        const bool sideBySide = place.right() < savedTip->x() || place.left() > savedTip->x() + savedTip->width() - 1;
        if (!sideBySide)
            top = std::min(top, place.top() - kAboveBar - savedTip->height());
    }
    savedTip->move(savedTip->x(), top);
}

void Tavrenix::fn_releasePopup(Popup which, bool deferred)
{
    QWidget* popup = popupWidget(which);
    if (!popup)
        return;
    // Nothing the pop-up still sends may reach the window, nor the reverse.
    disconnect(popup, nullptr, this, nullptr);
    disconnect(this, nullptr, popup, nullptr);
    if (deferred) {
        // Out of sight at once, even when this runs inside the pop-up's own
        // signal; deleted once that is over.
        popup->hide();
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

QWidget* Tavrenix::popupWidget(Popup which) const
{
    switch (which) {
        case Popup::Attribute:
            return attributeDialog;
        case Popup::SavedTip:
            return savedTip;
        case Popup::RecordBar:
            return recordStartDialog;
        case Popup::Wenzi:
            return wenziDialog;
        case Popup::Chexiao:
            return chexiaoDialog;
        case Popup::Huabi:
            return huabiDialog;
        case Popup::MaskChooser:
            return maskChooser;
        case Popup::Curtain:
            return curtainMask;
        case Popup::Spotlight:
            return spotlightMask;
    }
    return nullptr;
}

// The saved-file notice above the tool bar, which goes by itself, and its
// failure form in the same place.
namespace {
constexpr int kNoticeLifeMs = 5000;
}  // namespace

void Tavrenix::fn_showSavedTip(QString path)
{
    fn_showNotice(path, false);
}

void Tavrenix::fn_showFailedTip(QString text)
{
    fn_showNotice(text, true);
}

// One notice at a time: a newer one, of either form, replaces the older.
void Tavrenix::fn_showNotice(const QString& text, bool failed)
{
    delete savedTip;
    savedTip = new TishiDialog(this, text, failed ? TishiDialog::Kind::Failed : TishiDialog::Kind::Saved);
    savedTip->show();
    fn_placeSavedTip();
    // Releases whichever notice is up when the time runs out, so a newer one
    // shown meanwhile goes with the older one's time.
    QTimer::singleShot(kNoticeLifeMs, this, [this] {
        if (savedTip) {
            savedTip->deleteLater();
            savedTip = nullptr;
        }
    });
}
