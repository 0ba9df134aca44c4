// The present page's side bars at work: the right bar's three modes and
// the left bar's floating panes.
//
// The present page's three modes (live picture, whiteboard, comparison
// page), chosen by the right side bar, and the whiteboard's background.
#include "tavrenix.h"

#include <QIcon>
#include <QLabel>
#include <QVariant>

#include "appcontext.h"
#include "attributedialog.h"
#include "leftpanes.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "toolmode.h"

namespace {

// The present modes, also the indices of present_stacked.
constexpr int kModeLive = 0;
constexpr int kModeWhiteboard = 1;
constexpr int kModeCompare = 2;

const char* const kRightButtonIdle = "background-color:#231F20;border:none;border-radius:8px;";
const char* const kOptionChosen = "background-color:#0096D6;border:none;border-radius:8px;";
const char* const kOptionOther = "background-color:#FFFFFF;border:none;border-radius:8px;";

// A right bar button goes to its mode, or back to the live picture when
// its mode is already shown.
void toggleMode(Tavrenix* window, int mode)
{
    QWidget* bar = window->ui->side_right_bar_new;
    const int next = bar->property("page").toInt() == mode ? kModeLive : mode;
    bar->setProperty("page", next);
    window->func_sideBarRight_changePage(next);
}

void styleRightBar(Ui_Tavrenix* ui, int mode)
{
    ui->side_right_btn_baiban->setStyleSheet(QString::fromLatin1(kRightButtonIdle));
    ui->side_right_btn_baiban->setIcon(QIcon(QStringLiteral(":/static/side_right/baiban.png")));
    ui->side_right_btn_duibi->setStyleSheet(QString::fromLatin1(kRightButtonIdle));
    ui->side_right_btn_duibi->setIcon(QIcon(QStringLiteral(":/static/side_right/duibi.png")));
    QToolButton* current = mode == kModeWhiteboard ? ui->side_right_btn_baiban
                           : mode == kModeCompare  ? ui->side_right_btn_duibi
                                                   : nullptr;
    if (current) {
        // The button of the shown mode leads back to the live picture.
        current->setStyleSheet(QString::fromLatin1(kOptionChosen));
        current->setIcon(QIcon(QStringLiteral(":/static/side_right/shiping.png")));
    }
}

// The whiteboard has no picture to freeze, focus or read; the comparison
// page keeps freeze and focus for its live tiles.
void enableForMode(Ui_Tavrenix* ui, int mode)
{
    for (QWidget* button : {ui->btn_dongjie, ui->btn_duijiao})
        button->setEnabled(mode != kModeWhiteboard);
    for (QWidget* button : {ui->btn_suofang, ui->btn_xuanzhuan, ui->btn_jingxiang, ui->btn_shuxing, ui->btn_other})
        button->setEnabled(mode == kModeLive);
}

}  // namespace

void Tavrenix::fn_sideBarRight_baiban()
{
    toggleMode(this, kModeWhiteboard);
}

void Tavrenix::fn_sideBarRight_duibi()
{
    toggleMode(this, kModeCompare);
}

void Tavrenix::func_sideBarRight_changePage(int page)
{
    ui->present_stacked->setCurrentIndex(page);
    func_sideBarRight_changePage_ChexiaoDialog(page);
    ui->side_baiban_widget->hide();
    ui->side_duibi_widget->hide();
    if (page == kModeWhiteboard)
        ui->side_baiban_widget->show();
    else if (page == kModeCompare)
        ui->side_duibi_widget->show();
    styleRightBar(ui, page);
    fn_sideLeftPanes_closeForSwitch();
    for (TileSlot& slot : AppContext::instance()->tileSlots)
        slot.hasImage = false;
    enableForMode(ui, page);
    if (page == kModeCompare) {
        fn_duibi_initTiles();
        fn_duibi_relayout();
        const AppContext* ctx = AppContext::instance();
        ui->duibi_widget_draw->setGeometry(0, 0, ctx->screenWidth, ctx->screenHeight);
        ui->duibi_widget->setGeometry(0, 0, ctx->screenWidth, ctx->screenHeight);
    }
    fn_placeSavedTip();  // clear of the panel the page shows
}

// The open text or pen tool follows the mode: its undo dialog shows the new
// page's history, and the pen draws on the new page's canvas.
void Tavrenix::func_sideBarRight_changePage_ChexiaoDialog(int page)
{
    Q_UNUSED(page);
    if (annotation().toolMode() == ToolText)
        fn_drawText_setStateChexiaoDialog();
    if (annotation().toolMode() == ToolPen) {
        func_toolBar_huabipizhu_setStateChexiaoDialog();
        func_toolBar_huabipizhu_setPen();
    }
}

void Tavrenix::fn_whiteBoard_change(int type)
{
    AppContext::writeSetting(QString::fromLatin1(settingkeys::baibanType.key), QString::number(type));
    ui->baiban_btn_light->setStyleSheet(QString::fromLatin1(type == 0 ? kOptionChosen : kOptionOther));
    ui->baiban_btn_dark->setStyleSheet(QString::fromLatin1(type != 0 ? kOptionChosen : kOptionOther));
    update();  // the board is painted by the window, which the camera no longer repaints here
}

// The left side bar's floating panes (zoom, rotate, mirror and the image
// adjustment pane): at most one is open, and the page and mode switches
// close them.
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
    if (!known || wasOpen) {
        fn_placeSavedTip();  // down again where the pane was
        return;
    }

    const Pane p = paneAt(ui, pane);
    if (p.widget)
        p.widget->show();
    else if (!fn_attributeDialog_open())
        return;
    p.button->setStyleSheet(QString::fromLatin1(kPaneButtonOpen));
    ui->side_left_bar->setProperty(kLeftPaneProperty[pane], true);
    fn_placeSavedTip();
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
