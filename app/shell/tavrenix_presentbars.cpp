// The present page's bars: built once with the window, shown or hidden,
// and placed and styled by every relayout.
//
// The present page's construction: its buttons wired to their slots, the
// pictures placed under the bars, the hover tip made and the hover filters
// installed. Runs once, while the window is built.
#include "tavrenix.h"

#include <initializer_list>
#include <QAbstractButton>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <tuple>

#include "appcontext.h"
#include "barstyle.h"
#include "hovertip.h"
#include "leftpanes.h"
#include "settings.h"
#include "tavrenix_form.h"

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
    placeHoverTip(hoverTip, QPoint(tx, ty));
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
    placeHoverTip(hoverTip, QPoint(tx, ty));
}

// The present page's bars placed and styled for the current screen size and
// skin colour: the left side bar with its three panes, the right side bar
// with the whiteboard and grid panes, and the tool bar. Run by every relayout.
namespace {

const char kLeftBarStyle[] =
    "QWidget#side_left_bar{background-color:#%1;border:1px solid #%1;border-radius:8px}"
    "QToolButton:enabled{background-color:#000;border:1px solid #000;border-radius:8px;}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:8px;}";
const char kToolBarStyle[] =
    "QWidget#tool_bar{background-color:#%1;border:1px solid #%1;border-radius:8px}"
    "QToolButton:enabled{background-color:#231F20;border:none;border-radius:8px}"
    "QToolButton:disabled{background-color:#80231F20;border:none;border-radius:8px}";
const char kRightBarStyle[] = "background-color:#%1;border:none;border-radius:8px;";
const char kRightBarButtonStyle[] = "background-color:#231F20;border:none;border-radius:8px;";
const char kOptionOffStyle[] = "background-color:#FFFFFF;border:none;border-radius:8px;";
const char kOptionOnStyle[] = "background-color:#0096D6;border:none;border-radius:8px;";
const char kPaneTitleStyle[] = "font-weight:500;";

constexpr int kBarButtonPitch = 64;
constexpr int kBarButtonInset = 8;
constexpr int kBarButtonSize = 48;
constexpr int kEdgeGap = 16;
constexpr int kPaneGap = 16;

using barstyle::setIcon;
using barstyle::skinned;

struct BarButton {
    QToolButton* button;
    const char* icon;
    int iconSize;
};

// Six 48 x 48 buttons in a row, 64 pixels apart, 8 pixels in from the
// bar's edges, each with its icon.
void placeBarButtons(std::initializer_list<BarButton> buttons)
{
    int x = kBarButtonInset;
    for (const BarButton& b : buttons) {
        b.button->setGeometry(x, kBarButtonInset, kBarButtonSize, kBarButtonSize);
        setIcon(b.button, b.icon, b.iconSize);
        x += kBarButtonPitch;
    }
}

// A pane's two buttons: geometry, icon and caption (after one space).
void styleTwinButton(QPushButton* button, int x, const char* icon, const QString& caption)
{
    button->setGeometry(x, 58, 132, 48);
    setIcon(button, icon, 24);
    button->setFont(AppContext::instance()->fontMedium16);
    button->setText(" " + caption);
}

void styleTitle(QLabel* title, const QString& text)
{
    title->setStyleSheet(QString::fromLatin1(kPaneTitleStyle));
    title->setText(text);
    title->setFont(AppContext::instance()->fontBold18);
}

// Centred over its 48-pixel button with a gap below; keeps its size.
void placePaneAbove(QWidget* pane, QWidget* button)
{
    const QPoint p = button->mapTo(pane->parentWidget(), QPoint(0, 0));
    pane->move(p.x() - pane->width() / 2 + kBarButtonSize / 2, p.y() - pane->height() - kPaneGap);
}

}  // namespace

void Tavrenix::fn_styleSideLeftBar()
{
    const AppContext* ctx = AppContext::instance();
    ui->side_left_bar->setGeometry(kEdgeGap, ctx->screenHeight - 80, 384, 64);
    ui->side_left_bar->setStyleSheet(skinned(kLeftBarStyle));
    placeBarButtons({{ui->btn_dongjie, ":/static/btn_dongjie.png", 24},
                     {ui->btn_duijiao, ":/static/btn_duijiao.png", 24},
                     {ui->btn_suofang, ":/static/btn_suofang.png", 24},
                     {ui->btn_xuanzhuan, ":/static/btn_xuanzhuan.png", 28},
                     {ui->btn_jingxiang, ":/static/btn_jingxiang.png", 24},
                     {ui->btn_shuxing, ":/static/btn_shuxing.png", 24}});
    for (QWidget* button : {ui->btn_suofang, ui->btn_xuanzhuan, ui->btn_jingxiang, ui->btn_shuxing})
        button->setStyleSheet(QString::fromLatin1(kPaneButtonIdle));
    if (ctx->deviceKind != 0)
        ui->btn_shuxing->setEnabled(false);
}

void Tavrenix::fn_styleSideLeftPanes()
{
    const AppContext* ctx = AppContext::instance();

    ui->side_left_bar_suofang->setStyleSheet(
        QStringLiteral("QWidget#side_left_bar_suofang{background-color:#BFFFFFFF;border:none;border-radius:8px;}"));
    styleTitle(ui->label, tr("Zoom"));
    ui->label_suofang->setStyleSheet(
        QStringLiteral("background-color:#FFFFFF;border:1px solid #ABABAB;border-radius:4px;font-weight:400"));
    ui->label_suofang->setAlignment(Qt::AlignCenter);
    ui->label_suofang->setFont(ctx->fontMedium16);
    // Back to the first zoom step, through the slider's queued signal.
    ui->horizontalSlider->setValue(1);
    QSlider* slider = ui->horizontalSlider;
    slider->setStyleSheet(slider->value() == slider->minimum() ? ctx->sliderStyleAtMin : ctx->sliderStyle);

    const QString twinButtons =
        QStringLiteral("QPushButton{background-color:#FFFFFF;border:none;border-radius:4px;font-weight:400;}");
    ui->side_left_bar_xuanzhuan->setStyleSheet(
        QStringLiteral("QWidget#side_left_bar_xuanzhuan{background-color:#BFFFFFFF;border:none;border-radius:8px;}") +
        twinButtons);
    styleTitle(ui->label_3, tr("Rotate"));
    styleTwinButton(ui->btn_xuanzhuan_left, 16, ":/static/present_left/btn_xuanzhuang_left.png", tr("Turn Left"));
    styleTwinButton(ui->btn_xuanzhuan_right, 164, ":/static/present_left/btn_xuanzhuang_right.png", tr("Turn Right"));

    ui->side_left_bar_jingxiang->setStyleSheet(
        QStringLiteral("QWidget#side_left_bar_jingxiang{background-color:#BFFFFFFF;border:none;border-radius:8px;}") +
        twinButtons);
    styleTitle(ui->label_4, tr("Mirror"));
    styleTwinButton(ui->btn_jingxiang_hor, 16, ":/static/present_left/btn_jingxiang_hor.png", tr("Horizontal"));
    styleTwinButton(ui->btn_jingxiang_ver, 164, ":/static/present_left/btn_jingxiang_ver.png", tr("Vertical"));

    const std::tuple<QWidget*, QWidget*, const char*> panes[] = {
        {ui->side_left_bar_suofang, ui->btn_suofang, "h_zoom"},
        {ui->side_left_bar_xuanzhuan, ui->btn_xuanzhuan, "h_rotate"},
        {ui->side_left_bar_jingxiang, ui->btn_jingxiang, "h_mirror"}};
    for (const auto& [pane, button, openProperty] : panes) {
        placePaneAbove(pane, button);
        // Opened only by the pane switching, which reads the property as
        // "open": a hidden pane must not leave it set.
        pane->hide();
        ui->side_left_bar->setProperty(openProperty, false);
    }
}

void Tavrenix::fn_styleSideRightBar()
{
    const AppContext* ctx = AppContext::instance();
    ui->side_right_bar_new->setGeometry(ctx->screenWidth - 144, ctx->screenHeight - 80, 128, 64);
    ui->side_right_bar_new->setStyleSheet(skinned(kRightBarStyle));
    // Their icon size is the form's.
    ui->side_right_btn_baiban->setIcon(QIcon(QStringLiteral(":/static/side_right/baiban.png")));
    ui->side_right_btn_duibi->setIcon(QIcon(QStringLiteral(":/static/side_right/duibi.png")));
    for (QWidget* button : {ui->side_right_btn_baiban, ui->side_right_btn_duibi})
        button->setStyleSheet(QString::fromLatin1(kRightBarButtonStyle));

    // Above the right bar, right-aligned with it.
    auto placeOption = [ctx](QWidget* pane, const char* style) {
        pane->move(ctx->screenWidth - pane->width() - kEdgeGap, ctx->screenHeight - pane->height() - 96);
        pane->setStyleSheet(QString::fromLatin1(style));
    };
    placeOption(ui->side_baiban_widget, "background-color:#BFE6E6E6;border:none;border-radius:8px;");
    placeOption(ui->side_duibi_widget, "background-color:#BFFFFFFF;border:none;border-radius:8px;");

    const bool light = readIntSetting(settingkeys::baibanType, 0, 1) == 0;
    ui->baiban_btn_light->setStyleSheet(QString::fromLatin1(light ? kOptionOnStyle : kOptionOffStyle));
    ui->baiban_btn_dark->setStyleSheet(QString::fromLatin1(light ? kOptionOffStyle : kOptionOnStyle));
    fn_styleGridButtons(ctx->tileGridCount);

    ui->side_baiban_widget->hide();
    ui->side_duibi_widget->hide();
    // The shown sub-page's state comes back over the hidden panes.
    func_sideBarRight_changePage(ui->present_stacked->currentIndex());
}

// The grid button of the tile count highlighted, the others plain; a count
// without a button highlights none.
void Tavrenix::fn_styleGridButtons(int count)
{
    const std::pair<QPushButton*, int> buttons[] = {
        {ui->duibi_btn_1, 1}, {ui->duibi_btn_2, 2}, {ui->duibi_btn_4, 4}, {ui->duibi_btn_6, 6}};
    for (const auto& [button, n] : buttons)
        button->setStyleSheet(QString::fromLatin1(n == count ? kOptionOnStyle : kOptionOffStyle));
}

void Tavrenix::fn_styleToolBar()
{
    const AppContext* ctx = AppContext::instance();
    QWidget* bar = ui->tool_bar;
    bar->move((ctx->screenWidth - bar->width()) / 2, ctx->screenHeight - bar->height() - kEdgeGap);
    bar->setStyleSheet(skinned(kToolBarStyle));
    placeBarButtons({{ui->btn_paizhao, ":/static/btn_paizhao.png", 24},
                     {ui->btn_luxiang, ":/static/btn_luxiang.png", 24},
                     {ui->btn_pizhu_wenzi, ":/static/btn_pizhu_wenzi.png", 24},
                     {ui->btn_pizhu_huabi, ":/static/btn_pizhu_huabi.png", 24},
                     {ui->btn_mubu, ":/static/btn_mubu.png", 24},
                     {ui->btn_other, ":/static/btn_other.png", 24}});
    // The same picture while other tools disable the recording button.
    QIcon recording;
    const QString recordingPicture = QStringLiteral(":/static/btn_luxiang.png");
    recording.addFile(recordingPicture, QSize(24, 24), QIcon::Normal, QIcon::Off);
    recording.addFile(recordingPicture, QSize(24, 24), QIcon::Disabled, QIcon::Off);
    ui->btn_luxiang->setIcon(recording);
    ui->btn_luxiang->setIconSize(QSize(24, 24));
}
