// Showing and hiding the present page's bars, and the hover tip placed
// above the tool bar or below the top bar.
#include "tavrenix.h"

#include <QLabel>

#include "leftpanes.h"
#include "tavrenix_form.h"

namespace {
const char* const kEyeOn = "background-color:#309DBC;";
const char* const kEyeOff = "background-color:#FF3900;";
constexpr int kTipGap = 20;
}  // namespace

// Hiding does more than showing undoes. Hiding also closes the left bar's panes, and showing
// brings back only the side pane of the current sub-page: side_baiban_widget for 1,
// side_duibi_widget for 2, neither for 0.
void Tavrenix::setBarsVisible(bool show)
{
    QWidget* bars[] = {ui->top_bar, ui->side_left_bar, ui->side_right_bar_new, ui->tool_bar};
    if (show) {
        ui->btn_yanjing->setStyleSheet(QString::fromLatin1(kEyeOn));
        for (QWidget* bar : bars)
            bar->show();
        const int subPage = ui->present_stacked->currentIndex();
        if (subPage == 1)
            ui->side_baiban_widget->show();
        else if (subPage == 2)
            ui->side_duibi_widget->show();
        barsShown = true;
        return;
    }
    ui->btn_yanjing->setStyleSheet(QString::fromLatin1(kEyeOff));
    for (QWidget* bar : bars)
        bar->hide();
    barsShown = false;
    for (QWidget* pane : {ui->side_left_bar_suofang, ui->side_left_bar_jingxiang, ui->side_left_bar_xuanzhuan,
                          ui->side_baiban_widget, ui->side_duibi_widget}) {
        if (pane->isVisible())
            pane->hide();
    }
    // The image adjustment pane closes; the pane switching releases it.
    if (QWidget* adjustments = popupWidget(Popup::Attribute)) {
        // Cuts this window's signals to the pane first, so nothing emitted later reaches a pane
        // that is closing.
        disconnect(this, nullptr, adjustments, nullptr);
        adjustments->close();
    }
    for (QWidget* button : {ui->btn_suofang, ui->btn_xuanzhuan, ui->btn_jingxiang, ui->btn_shuxing})
        button->setStyleSheet(QString::fromLatin1(kPaneButtonRound));
    // The panes are closed now: the next press on a pane button opens it.
    for (const char* pane : kLeftPaneProperty)
        ui->side_left_bar->setProperty(pane, false);
}

void Tavrenix::fn_showHoverTipAbove(int x, int y, QString text)
{
    if (!hoverTip)
        return;
    hoverTip->setText(text);
    // The width and height used below come from the tip, so it must take the new text's size
    // first.
    hoverTip->adjustSize();
    // Centres the tip on a span as wide as btn_paizhao that starts at x. With the button 80 wide,
    // the tip 200 and x 50, this gives 40 - 100 + 50 = -10; in a window at 0 the check below
    // raises that to 0.
    int tx = ui->btn_paizhao->width() / 2 - hoverTip->width() / 2 + x;
    const int ty = y - hoverTip->height() - kTipGap;
    if (tx < this->x())
        tx = this->x();
    hoverTip->move(tx, ty);
    hoverTip->show();
}

void Tavrenix::fn_showHoverTipBelow(int x, int y, QString text, bool centred)
{
    if (!hoverTip)
        return;
    hoverTip->setText(text);
    hoverTip->adjustSize();
    int tx = ui->btn_settings->width() / 2 - hoverTip->width() / 2 + x;
    // Puts the tip's top 20 pixels under a button whose top is at y: a height of 44 gives y + 64.
    const int ty = y + kTipGap + ui->btn_settings->height();
    // Without centring, the tip starts at the window's left edge and x has no effect. A centred
    // tip is not held to that edge, unlike in fn_showHoverTipAbove().
    if (!centred)
        tx = this->x();
    hoverTip->move(tx, ty);
    hoverTip->show();
}
