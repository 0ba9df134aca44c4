// The top bar placed across the window and styled for the skin colour and
// the page shown. Run first by every relayout.
#include "tavrenix.h"

#include <QIcon>

#include "appcontext.h"
#include "barstyle.h"
#include "tavrenix_form.h"

namespace {

// %1 takes the skin colour as six hex digits without the leading #. That form matters for the
// disabled settings button: #80%1 with 231F20 becomes #80231F20, which Qt reads as alpha 80 and
// then the colour, so the button turns half transparent.
const char kTopBarStyle[] =
    "QWidget#top_bar{background-color:#%1;}QToolButton{background-color:#%1;border:none;padding:0px;}"
    "QToolButton#btn_settings:enabled{background-color:#%1;border:none;padding:0px;}"
    "QToolButton#btn_settings:disabled{background-color:#80%1;border:none;padding:0px;}";
// The tab shown and the other one both keep 4 px borders at top and bottom, so the label does not
// shift when the page changes. A border in the skin colour blends into the bar.
const char kPageTabOn[] =
    "border:none;border-bottom:4px solid #FFBD3B;border-top:4px solid #%1;color:#FFBD3B;font-weight:500;";
const char kPageTabOff[] =
    "border:none;border-bottom:4px solid #%1;border-top:4px solid #%1;color:#FFFFFF;font-weight:500;";

constexpr int kBarHeight = 64;
constexpr int kSquare = 64;
constexpr int kTabWidth = 240;

using barstyle::setIcon;

}  // namespace

void Tavrenix::fn_styleTopBar()
{
    const AppContext* ctx = AppContext::instance();
    const QString skin = ctx->skinColour();
    const int sw = ctx->screenWidth;
    ui->top_bar->setGeometry(0, 0, sw, kBarHeight);
    // A style sheet set on the bar also reaches its child widgets, so the QToolButton rules need
    // no repeating per button.
    ui->top_bar->setStyleSheet(barstyle::skinned(kTopBarStyle));

    ui->btn_settings->setGeometry(0, 0, kSquare, kBarHeight);
    ui->btn_yanjing->setGeometry(kSquare, 0, kSquare, kBarHeight);
    ui->btn_update->setGeometry(2 * kSquare, 0, kSquare, kBarHeight);
    // The two tabs meet at the middle of the bar: at a width of 1920 this one starts at 720 and
    // the scan tab at 960. They stay clear of the three squares at the left from a width of 864
    // up.
    ui->btn_present->setGeometry(sw / 2 - kTabWidth, 0, kTabWidth, kBarHeight);
    ui->btn_scan->setGeometry(sw / 2, 0, kTabWidth, kBarHeight);
    // The window buttons are counted back from the right edge, at 1728, 1792 and 1856 for a width
    // of 1920.
    ui->btn_zuixiaohua->setGeometry(sw - 3 * kSquare, 0, kSquare, kBarHeight);
    ui->btn_zuidahua->setGeometry(sw - 2 * kSquare, 0, kSquare, kBarHeight);
    ui->btn_guanbi->setGeometry(sw - kSquare, 0, kSquare, kBarHeight);

    setIcon(ui->btn_settings, ":/static/top_bar/settings.png", 24);
    setIcon(ui->btn_yanjing, ":/static/top_bar/hide.png", 24);
    setIcon(ui->btn_update, ":/static/top_bar/update.png", 24);
    setIcon(ui->btn_zuixiaohua, ":/static/top_bar/zuixiaohua.png", 32);
    setIcon(ui->btn_guanbi, ":/static/top_bar/guanbi.png", 32);
    // The restore picture while the window fills the screen it started on.
    setIcon(ui->btn_zuidahua,
            sw == ctx->screenWidthInitial ? ":/static/top_bar/bianxiao.png" : ":/static/top_bar/bianda.png", 32);

    ui->btn_present->setText(" " + tr("Lusket"));
    ui->btn_present->setFont(ctx->fontBold18);
    ui->btn_scan->setText(" " + tr("Scanner"));
    ui->btn_scan->setFont(ctx->fontBold18);

    // Page 0 lights the present tab and any other index the scan tab, so one of the two is lit.
    // The index is read here once, so a page switch must come before this call to show up in the
    // bar.
    const bool presentShown = ui->stackedWidget->currentIndex() == 0;
    setIcon(ui->btn_present, presentShown ? ":/static/top_bar/present1.png" : ":/static/top_bar/present2.png", 24);
    setIcon(ui->btn_scan, presentShown ? ":/static/top_bar/scan2.png" : ":/static/top_bar/scan1.png", 24);
    ui->btn_present->setStyleSheet(QString::fromLatin1(presentShown ? kPageTabOn : kPageTabOff).arg(skin));
    ui->btn_scan->setStyleSheet(QString::fromLatin1(presentShown ? kPageTabOff : kPageTabOn).arg(skin));
    ui->btn_yanjing->setVisible(presentShown);
}
