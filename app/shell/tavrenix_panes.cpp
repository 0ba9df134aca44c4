// The left side bar's floating panes (zoom, rotate, mirror and the image
// adjustment pane): at most one is open, and the page and mode switches
// close them.
#include "tavrenix.h"

#include <QLabel>
#include <QVariant>

#include "appcontext.h"
#include "leftpanes.h"
#include "tavrenix_form.h"
#include "attributedialog.h"

namespace {

constexpr int kAttributePane = 3;

// The image adjustment pane stands above its button: its centre 24 px right
// of the button's left edge, its bottom 16 px above the button.
constexpr int kAttributeCentreOffset = 24;
constexpr int kAttributeGap = 16;

struct Pane {
    QToolButton* button;
    QWidget* widget;  // null for the image adjustment pane, a window of its own
};

Pane paneAt(Ui_Tavrenix* ui, int pane)
{
    switch (pane) {
        case 0:
            return {ui->btn_suofang, ui->side_left_bar_suofang};
        case 1:
            return {ui->btn_xuanzhuan, ui->side_left_bar_xuanzhuan};
        case 2:
            return {ui->btn_jingxiang, ui->side_left_bar_jingxiang};
        default:
            return {ui->btn_shuxing, nullptr};
    }
}

}  // namespace

void Tavrenix::fn_sideLeftStatusChange_mutex(int pane)
{
    if (!AppContext::instance()->cameraOpen || ui->present_stacked->currentIndex() == 1)
        return;
    if (hoverTip)
        hoverTip->hide();
    for (int i = 0; i < kLeftPaneCount; ++i) {
        const Pane p = paneAt(ui, i);
        p.button->setStyleSheet(QString::fromLatin1(kPaneButtonIdle));
        if (p.widget)
            p.widget->hide();
    }
    fn_releasePopup(Popup::Attribute, true);

    const bool known = pane >= 0 && pane < kLeftPaneCount;
    const bool wasOpen = known && ui->side_left_bar->property(kLeftPaneProperty[pane]).toBool();
    for (const char* name : kLeftPaneProperty)
        ui->side_left_bar->setProperty(name, false);
    if (!known || wasOpen)
        return;

    const Pane p = paneAt(ui, pane);
    if (p.widget)
        p.widget->show();
    else if (!fn_attributeDialog_open())
        return;
    p.button->setStyleSheet(QString::fromLatin1(kPaneButtonOpen));
    ui->side_left_bar->setProperty(kLeftPaneProperty[pane], true);
}

bool Tavrenix::fn_attributeDialog_open()
{
    QWidget* dialog = fn_attributeDialog_create();
    if (!dialog)
        return false;
    dialog->show();
    const QPoint button = ui->btn_shuxing->mapToGlobal(QPoint(0, 0));
    dialog->move(button.x() - dialog->width() / 2 + kAttributeCentreOffset,
                 button.y() - dialog->height() - kAttributeGap);
    return true;
}

// A switch closes the open pane for good: its property is cleared too, so
// the next press on its button opens it again at once.
void Tavrenix::fn_sideLeftPanes_closeForSwitch()
{
    for (int pane : {2, 0, 1}) {
        const Pane p = paneAt(ui, pane);
        if (p.widget->isHidden())
            continue;
        p.widget->hide();
        p.button->setStyleSheet(QString::fromLatin1(kPaneButtonRound));
        ui->side_left_bar->setProperty(kLeftPaneProperty[pane], false);
    }
    fn_attributeDialog_closeForSwitch();
}

void Tavrenix::fn_attributeDialog_closeForSwitch()
{
    if (!attributeDialog)
        return;
    fn_releasePopup(Popup::Attribute, false);
    ui->btn_shuxing->setStyleSheet(QString::fromLatin1(kPaneButtonRound));
    ui->side_left_bar->setProperty(kLeftPaneProperty[kAttributePane], false);
}

// The image adjustment pane of the left bar, created for the pane switching.
QWidget* Tavrenix::fn_attributeDialog_create()
{
    attributeDialog = new AttributeDialog(this);
    return attributeDialog;
}
