// The present page's construction: its buttons wired to their slots, the
// pictures placed under the bars, the hover tip made and the hover filters
// installed. Runs once, while the window is built.
#include "tavrenix.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>

#include "appcontext.h"
#include "hovertip.h"
#include "tavrenix_form.h"
#include "leftpanes.h"

namespace {

constexpr int kTileCount = 6;
constexpr int kTileButtonCount = 6;

}  // namespace

void Tavrenix::fn_initPresentPage()
{
    fn_connectSideLeftBar();
    fn_connectSideRightBar();
    fn_connectToolBar();

    const AppContext* ctx = AppContext::instance();
    const QRect screen(0, 0, ctx->screenWidth, ctx->screenHeight);
    ui->present_stacked->setGeometry(screen);
    ui->present_stacked->lower();  // the bars and panes float above the pictures
    ui->video_widget->setGeometry(screen);
    ui->baiban_widget->setGeometry(screen);

    fn_connectDuibiTiles();

    hoverTip = createHoverTip();

    for (QWidget* button : std::initializer_list<QWidget*>{
             ui->btn_paizhao, ui->btn_luxiang, ui->btn_pizhu_wenzi, ui->btn_pizhu_huabi, ui->btn_mubu, ui->btn_other,
             ui->btn_dongjie, ui->btn_duijiao, ui->btn_suofang, ui->btn_xuanzhuan, ui->btn_jingxiang, ui->btn_shuxing,
             ui->side_right_btn_baiban, ui->side_right_btn_duibi, ui->btn_settings, ui->btn_yanjing, ui->btn_update,
             ui->btn_skin}) {
        // Hover enter and leave reach a widget only while it asks for them.
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
}

void Tavrenix::fn_connectSideLeftBar()
{
    connect(ui->btn_dongjie, &QToolButton::clicked, this, &Tavrenix::func_sideBarLeft_dongjie);
    connect(ui->btn_duijiao, &QToolButton::clicked, this, &Tavrenix::func_sideBarLeft_duijiao);
    connect(ui->btn_suofang, &QToolButton::clicked, this, [this] { fn_sideLeftStatusChange_mutex(0); });
    // Queued: the zoom runs from the event loop, never inside setValue.
    connect(ui->horizontalSlider, &QSlider::valueChanged, this, &Tavrenix::func_sideBarLeft_suofang_QSlider,
            Qt::QueuedConnection);
    connect(ui->btn_xuanzhuan, &QToolButton::clicked, this, [this] { fn_sideLeftStatusChange_mutex(1); });
    connect(ui->btn_xuanzhuan_left, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_xuanzhuan_Left);
    connect(ui->btn_xuanzhuan_right, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_xuanzhuan_Right);
    connect(ui->btn_jingxiang, &QToolButton::clicked, this, [this] { fn_sideLeftStatusChange_mutex(2); });
    connect(ui->btn_jingxiang_hor, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_jingxiang_Hor);
    connect(ui->btn_jingxiang_ver, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_jingxiang_Ver);
    connect(ui->btn_shuxing, &QToolButton::clicked, this, [this] { fn_sideLeftStatusChange_mutex(3); });
}

void Tavrenix::fn_connectSideRightBar()
{
    connect(ui->side_right_btn_baiban, &QToolButton::clicked, this, &Tavrenix::fn_sideBarRight_baiban);
    connect(ui->side_right_btn_duibi, &QToolButton::clicked, this, &Tavrenix::fn_sideBarRight_duibi);
    connect(ui->baiban_btn_light, &QPushButton::clicked, this, [this] { fn_whiteBoard_change(0); });
    connect(ui->baiban_btn_dark, &QPushButton::clicked, this, [this] { fn_whiteBoard_change(1); });
    connect(ui->duibi_btn_1, &QPushButton::clicked, this, [this] { fn_imageTiles_change(1); });
    connect(ui->duibi_btn_2, &QPushButton::clicked, this, [this] { fn_chooseTileGrid(2); });
    connect(ui->duibi_btn_4, &QPushButton::clicked, this, [this] { fn_chooseTileGrid(4); });
    connect(ui->duibi_btn_6, &QPushButton::clicked, this, [this] { fn_chooseTileGrid(6); });
}

// The grid buttons 2, 4 and 6: all tiles emptied and laid out for the count.
void Tavrenix::fn_chooseTileGrid(int count)
{
    AppContext::instance()->tileGridCount = count;
    fn_duibi_relayout();
    fn_styleGridButtons(count);
}

void Tavrenix::fn_connectToolBar()
{
    connect(ui->btn_paizhao, &QToolButton::clicked, this, &Tavrenix::func_toolBar_paizhao);
    connect(ui->btn_luxiang, &QToolButton::clicked, this, &Tavrenix::func_toolBar_luxiang);
    connect(ui->btn_pizhu_wenzi, &QToolButton::clicked, this, &Tavrenix::fn_drawText);
    connect(ui->btn_pizhu_huabi, &QToolButton::clicked, this, &Tavrenix::func_toolBar_huabipizhu);
    connect(ui->btn_mubu, &QToolButton::clicked, this, &Tavrenix::fn_mask);
    connect(ui->btn_other, &QToolButton::clicked, this, &Tavrenix::fn_tts);
}

// Button k of tile N is the form's "duibi_w<N>_t<k>"; all first buttons of
// the six tiles are wired, then all second ones, and so on.
void Tavrenix::fn_connectDuibiTiles()
{
    for (int k = 1; k <= kTileButtonCount; ++k) {
        for (int n = 1; n <= kTileCount; ++n) {
            auto* button =
                tileWidgets.at(n - 1)->findChild<QAbstractButton*>(QStringLiteral("duibi_w%1_t%2").arg(n).arg(k));
            if (!button)
                continue;
            connect(button, &QAbstractButton::clicked, this, [this, n, k] {
                switch (k) {
                    case 1:
                        fn_duibi_importImage(n);
                        break;
                    case 2:
                        fn_duibi_takeSnapshot(n);
                        break;
                    case 3:  // leaves the tools shown over the picture
                        fn_duibi_setTileGeometry(n, false);
                        fn_duibi_setTileState(3, tileWidgets.at(n - 1), n);
                        break;
                    case 4:
                        fn_duibi_removeImage(n);
                        break;
                    case 5:  // leaves the live preview
                        fn_duibi_loadTileImage(n);
                        break;
                    default:
                        fn_duibi_placeSnapshot(n);
                        break;
                }
            });
        }
    }
}

// Showing and hiding the present page's bars, and the hover tip placed
// above the tool bar or below the top bar.
namespace {
const char* const kEyeOn = "background-color:#309DBC;";
const char* const kEyeOff = "background-color:#FF3900;";
constexpr int kTipGap = 20;
}  // namespace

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
    hoverTip->adjustSize();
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
    const int ty = y + kTipGap + ui->btn_settings->height();
    if (!centred)
        tx = this->x();
    hoverTip->move(tx, ty);
    hoverTip->show();
}
