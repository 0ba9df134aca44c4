// The scan page's bars and panes: built with the window, with the two
// option pages rebuilt by every relayout.
//
// The scan page's construction and its left pane and right bar: the bars
// placed beside the scan view, the six sections of camera controls, the two
// option headers, the automatic scan's timers and the exposure loaded from
// the settings. The left pane and the headers are styled again by every
// relayout, showing the current state.
#include "tavrenix.h"

#include <QIcon>
#include <QListView>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "appcontext.h"
#include "barstyle.h"
#include "exposurerestore.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"

namespace {

// In a Qt style sheet an eight-digit colour puts alpha first, so #80231F20 is the title colour at
// about half strength. A disabled section greys its title this way with no code of its own.
const char kSectionTitleStyle[] =
    "QLabel{color:#231F20;font-weight:500;}QLabel:disabled{color:#80231F20;font-weight:500;}";
// The resting border is white but as wide as the hover border, so the caption does not shift by a
// pixel when the pointer enters. Background and padding are not set here; they come from the
// QToolButton rule on scan_right_bar.
const char kRightHeaderStyle[] =
    "QToolButton{color:#231F20;border:1px solid #FFFFFF;}QToolButton::hover{color:#231F20;border:1px solid #0096D6;}";
// Goes on the section, not on a button: the type selector reaches both push buttons inside it.
const char kTwinButtonStyle[] = "QPushButton{background-color:#FFFFFF;border:none;border-radius:4px;font-weight:400;}";

constexpr int kTopBarHeight = 64;
// Width of the left pane and of the right bar alike. The option pages below write 300 as a plain
// number, so a change here has to be carried over to them.
constexpr int kPaneWidth = 300;
constexpr int kHeaderHeight = 64;
// The bottom edge of the last section: it starts at 588 and is 122 high. It has to follow any
// change to a section's height, or the end of the pane falls outside the scrolled content.
constexpr int kLeftPaneSectionsHeight = 710;

// The pane's ground, and its slim scroll bar in the look of the settings
// window's.
const char kLeftPaneScrollStyle[] =
    "*{background-color:#F0F0F0;border:none;}"
    "QScrollBar:vertical{background:#F0F0F0;width:8px;margin:0px;}"
    "QScrollBar::handle:vertical{background:#ABABAB;min-height:32px;border-radius:4px;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#F0F0F0;border:none;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;}";

using barstyle::setIcon;

// One section of the left pane: 300 wide at x 0, its title at 16, 24.
void placeSection(QWidget* section, int y, int height, const char* style)
{
    section->setGeometry(0, y, kPaneWidth, height);
    // A null style leaves the section without a sheet of its own, so it keeps the look passed down
    // from the scroll area's content.
    if (style)
        section->setStyleSheet(QString::fromLatin1(style));
}

void styleSectionTitle(QLabel* title, int width, int height, const char* style)
{
    title->setGeometry(16, 24, width, height);
    title->setStyleSheet(QString::fromLatin1(style));
    // Family and size come from this font, but the weight comes from the sheet: Qt lets a style
    // sheet win where it conflicts with setFont.
    title->setFont(AppContext::instance()->fontBold18);
}

// A section's button with an icon and a caption after one space.
void styleCaptionButton(QPushButton* button, QRect geometry, const char* icon, const QString& caption)
{
    button->setGeometry(geometry);
    setIcon(button, icon, 24, 24);
    button->setFont(AppContext::instance()->fontMedium16);
    // The space keeps the caption off the icon. fn_retranslate writes the same captions with the
    // same space, so the two places have to change together.
    button->setText(" " + caption);
}

}  // namespace

// Meant to run once. Its connections, and those of fn_initScanExposurePane, are plain ones: a
// second run would make each click act twice. Whatever a resize has to refresh sits in
// fn_initScanLeftPane and fn_styleScanRightBar, which fn_relayout calls as well.
void Tavrenix::fn_initScanPage()
{
    const AppContext* ctx = AppContext::instance();
    // Naming the widget in the selector keeps the grey on the page itself; a bare declaration
    // would pass it on to the widgets inside.
    ui->page2->setStyleSheet(QStringLiteral("QWidget#page2{background-color:#E6E6E6;}"));

    // The bar is placed first because the scroll area takes its size from it, and
    // fn_initScanLeftPane reads its height for the content.
    ui->scan_left_bar->setGeometry(0, kTopBarHeight, kPaneWidth, ctx->screenHeight - kTopBarHeight);
    ui->scan_left_bar->setStyleSheet(QStringLiteral("background-color:#F0F0F0;"));
    ui->scrollArea->setGeometry(0, 0, ui->scan_left_bar->width(), ui->scan_left_bar->height());
    ui->scrollArea->setStyleSheet(QString::fromLatin1(kLeftPaneScrollStyle));
    // A slim bar shows only where the pane is too low for its six sections
    // (a 1280 x 720 window): the exposure controls stay within reach.
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content is as wide as the pane, 300, so an 8 pixel vertical bar leaves 292 for it and
    // would otherwise call up a horizontal bar too. The controls end at x 284, so none of them is
    // cut off.
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral("background-color:#F0F0F0;border:none;"));
    fn_initScanLeftPane();

    ui->scan_right_bar->setGeometry(ctx->screenWidth - kPaneWidth, kTopBarHeight, kPaneWidth,
                                    ctx->screenHeight - kTopBarHeight);
    ui->scan_right_bar->setStyleSheet(QStringLiteral(
        "QWidget#scan_right_bar{background-color:#F0F0F0;}QToolButton{background-color:#FFFFFF;border:none;"
        "padding:0 10px;}QLabel{background-color:#FFFFFF;}"));
    fn_styleScanRightBar();
    // 0 stands for the Snapshot header and 1 for the QR / Barcode header. scanRightBarMode() uses
    // the same numbers, with -1 while neither option page is open.
    connect(ui->scan_right_btn_1, &QToolButton::clicked, this, [this] { fn_scanRightBar_mode(0); });
    connect(ui->scan_right_btn_2, &QToolButton::clicked, this, [this] { fn_scanRightBar_mode(1); });

    // A child widget that was not hidden explicitly appears together with its parent, so these
    // messages have to be hidden before the page is first shown.
    ui->scan_tishi_widget->hide();
    ui->scan_tishi_label->hide();
    ui->scan_code_fail_widget->hide();

    // Comes after fn_initScanLeftPane on purpose: that call sets the zoom slider to 1, and with
    // the slots not yet connected this does not start a zoom while the window is still being
    // built.
    fn_initScanExposurePane();

    // Idle until an automatic scan starts them.
    countdownTimer = new QTimer(this);
    // Both timers are children of the window and are deleted with it. No interval is set here;
    // whoever starts them has to give one.
    connect(countdownTimer, &QTimer::timeout, this, &Tavrenix::scan_info_timer_slots);
    autoScanTimer = new QTimer(this);
    connect(autoScanTimer, &QTimer::timeout, this, &Tavrenix::scan_mode_doc_autoScan);

    // Their wheel events are swallowed: zoom and exposure change only by hand.
    ui->zoom_slider->installEventFilter(this);
    ui->baoguang_slider->installEventFilter(this);
}

// Places and styles the six sections and fills them from the current state: the freeze switch from
// scanFrozen, the exposure caption from the settings, the zoom back at 1. As it runs again on each
// relayout it makes no connections, and it creates the validator just once.
void Tavrenix::fn_initScanLeftPane()
{
    AppContext* ctx = AppContext::instance();
    // As high as the visible area, or as the sections where that is lower.
    ui->scrollAreaWidgetContents->setGeometry(0, 0, kPaneWidth,
                                              qMax(kLeftPaneSectionsHeight, ui->scan_left_bar->height()));

    // Each section starts where the one before it ends: 0, 76, 206, 328, 458 and 588. A new height
    // therefore moves all the sections below it and the total in kLeftPaneSectionsHeight.
    placeSection(ui->scan_left_widget_freeze, 0, 76, nullptr);
    styleSectionTitle(ui->freeze_image_label, 200, 28, "color:#231F20;font-weight:500;");
    ui->freeze_image_btn->setGeometry(228, 24, 56, 28);
    ui->freeze_image_btn->setStyleSheet(QStringLiteral("border:none;"));
    setIcon(ui->freeze_image_btn, ctx->scanFrozen ? ":/static/scan_left/kai.png" : ":/static/scan_left/guan.png", 56,
            28);

    // Every second section (focus, rotate, exposure) has a border, which also draws the dividing
    // lines of its borderless neighbours. The selector names the section, so the title and button
    // inside get no border.
    placeSection(ui->scan_left_widget_focus, 76, 130, "QWidget#scan_left_widget_focus{border:1px solid #E6E6E6;}");
    styleSectionTitle(ui->focus_label, 268, 22, kSectionTitleStyle);
    ui->focus_btn->setStyleSheet(
        QStringLiteral("background-color:#FFFFFF;border:none;border-radius:4px;font-weight: 400;"));
    styleCaptionButton(ui->focus_btn, QRect(16, 58, 268, 48), ":/static/scan_left/duijiao.png", tr("Auto Focus"));

    placeSection(ui->scan_left_widget_zoom, 206, 122, nullptr);
    styleSectionTitle(ui->zoom_label, 268, 22, kSectionTitleStyle);
    ui->zoom_slider->setGeometry(16, 68, 200, 20);
    // setValue emits valueChanged only for a real change. On a relayout a slider at 3 runs
    // scan_slots_suofang with 1, while one already at 1 runs nothing.
    ui->zoom_slider->setStyleSheet(ctx->sliderStyleAtMin);
    // Back to the first scan zoom step, through the slider's signal.
    ui->zoom_slider->setValue(1);
    ui->zoom_num->setGeometry(220, 58, 64, 40);
    ui->zoom_num->setStyleSheet(
        QStringLiteral("background-color:#FFFFFF;border:1px solid #ABABAB;border-radius:4px;font-weight:400;"));
    ui->zoom_num->setAlignment(Qt::AlignCenter);
    ui->zoom_num->setFont(ctx->fontMedium16);

    // Two rules in one sheet: the border for the section itself, and the same button look as
    // kTwinButtonStyle for the two buttons inside.
    placeSection(ui->scan_left_widget_rotate, 328, 130,
                 "QWidget#scan_left_widget_rotate{border:1px solid #E6E6E6;}QPushButton{background-color:#FFFFFF;"
                 "border:none;border-radius:4px;font-weight:400;}");
    styleSectionTitle(ui->rotate_label, 268, 22, kSectionTitleStyle);
    // Two buttons of 125 with a gap of 18 fill the 268 pixels between the side margins: 16 to 141
    // and 159 to 284. The mirror section uses the same split.
    styleCaptionButton(ui->rotate_btn_left, QRect(16, 58, 125, 48), ":/static/scan_left/zuozhuan.png", tr("Turn Left"));
    styleCaptionButton(ui->rotate_btn_right, QRect(159, 58, 125, 48), ":/static/scan_left/youzhuan.png",
                       tr("Turn Right"));

    placeSection(ui->scan_left_widget_mirror, 458, 130, kTwinButtonStyle);
    styleSectionTitle(ui->mirror_label, 268, 22, kSectionTitleStyle);
    styleCaptionButton(ui->mirror_btn_left, QRect(16, 58, 125, 48), ":/static/scan_left/shuipingjingxiang.png",
                       tr("Horizontal"));
    styleCaptionButton(ui->mirror_btn_right, QRect(159, 58, 125, 48), ":/static/scan_left/chunzhijingxiang.png",
                       tr("Vertical"));

    placeSection(ui->scan_left_widget_baoguang, 588, 122,
                 "QWidget#scan_left_widget_baoguang{border:1px solid #E6E6E6;}");
    styleSectionTitle(ui->baoguang_label, 268, 22, kSectionTitleStyle);
    ui->baoguang_slider->setGeometry(16, 68, 200, 20);
    ui->baoguang_slider->setStyleSheet(ctx->sliderStyle);
    ui->baoguang_num->setGeometry(220, 58, 64, 40);
    ui->baoguang_num->setStyleSheet(ctx->lineEditStyle);
    ui->baoguang_num->setAlignment(Qt::AlignCenter);
    ui->baoguang_num->setFont(ctx->fontMedium16);
    // Spaces only, minus signs only, or a signed whole number: a half-typed
    // value stays editable; the exposure slot clamps what is confirmed.
    if (!ui->baoguang_num->validator()) {
        // setValidator does not delete the validator it replaces, so without the check each
        // relayout would leave one more behind as a child of the box. The pattern accepts "-5" and
        // "+3" and refuses "1.5". It also accepts an empty box and "--", so editingFinished can
        // arrive with no number to read.
        ui->baoguang_num->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^ *$|^-*$|(^[+-]?[0-9]+$)")), ui->baoguang_num));
    }
    ui->btn_baoguang->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#FFF;border:1px solid #ABABAB;border-radius:4px;color:#231F20;}"
                       "QPushButton:disabled{background-color:#80FFFFFF;border:1px solid #80ABABAB;border-radius:4px;"
                       "color:#80231F20;}"));
    ui->btn_baoguang->setFont(ctx->fontMedium16);
    ui->btn_baoguang->setText(fn_exposureAutoCaption());
    // The exposure section is the lowest one, so hiding it leaves no gap between the others.
    if (ctx->deviceKind != 0)
        ui->scan_left_widget_baoguang->hide();
}

// "Auto" offers automatic exposure; the marked caption says it is on.
QString Tavrenix::fn_exposureAutoCaption()
{
    // A stored 0 means manual exposure. fn_initScanLeftPane and fn_retranslate both take the
    // caption from here, so a resize and a language change show the same state.
    const bool manual = readIntSetting(settingkeys::baoguangAuto, 0, 1) == 0;
    return manual ? tr("Auto") : tr("1 Auto");
}

// Connects the controls of the whole left pane, not just the exposure ones, and then loads the
// stored exposure into its slider, number box and button.
void Tavrenix::fn_initScanExposurePane()
{
    connect(ui->freeze_image_btn, &QToolButton::clicked, this, &Tavrenix::scan_slots_dongjie);
    connect(ui->focus_btn, &QPushButton::clicked, this, &Tavrenix::scan_slots_duijiao);
    connect(ui->zoom_slider, &QSlider::valueChanged, this, &Tavrenix::scan_slots_suofang);
    connect(ui->rotate_btn_left, &QPushButton::clicked, this, &Tavrenix::scan_slots_rotate_left);
    connect(ui->rotate_btn_right, &QPushButton::clicked, this, &Tavrenix::scan_slots_rotate_right);
    connect(ui->mirror_btn_left, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_jingxiang_Hor);
    connect(ui->mirror_btn_right, &QPushButton::clicked, this, &Tavrenix::func_sideBarLeft_jingxiang_Ver);
    connect(ui->btn_baoguang, &QPushButton::clicked, this, &Tavrenix::fn_scan_baoguang);
    connect(ui->baoguang_slider, &QSlider::valueChanged, this, &Tavrenix::scan_slots_baoguang);
    // editingFinished comes on Return and also when the box loses the focus, so a number that was
    // typed and then left by a click elsewhere is taken too.
    connect(ui->baoguang_num, &QLineEdit::editingFinished, this, &Tavrenix::scan_lineEdit_baoguang_return);

    // Without a camera the controls wait for one to arrive.
    if (AppContext::instance()->cameraOpen)
        restoreExposureControls(ui->baoguang_slider, ui->baoguang_num, ui->btn_baoguang);
}

// Puts the bar into its closed state: both headers stacked, both arrows down, the option pages
// hidden. fn_relayout relies on this and afterwards opens the page again from scanRightBarMode().
// It has to run before the two option pages are built, since they read the height set here.
void Tavrenix::fn_styleScanRightBar()
{
    const AppContext* ctx = AppContext::instance();
    const std::tuple<QToolButton*, int, const char*, QString> headers[] = {
        {ui->scan_right_btn_1, 0, ":/static/scan_right/snapshot.png", tr("Snapshot")},
        {ui->scan_right_btn_2, kHeaderHeight, ":/static/scan_right/code.png", tr("QR / Barcode")}};
    for (const auto& [button, y, icon, caption] : headers) {
        button->setGeometry(0, y, kPaneWidth, kHeaderHeight);
        button->setStyleSheet(QString::fromLatin1(kRightHeaderStyle));
        button->setFont(ctx->fontBold18);
        setIcon(button, icon, 24, 24);
        button->setText(" " + caption);
    }
    const QPixmap arrow(QStringLiteral(":/static/scan_right/xia.png"));
    const std::pair<QLabel*, QToolButton*> arrows[] = {{ui->scan_right_label_1, ui->scan_right_btn_1},
                                                       {ui->scan_right_label_2, ui->scan_right_btn_2}};
    for (const auto& [label, header] : arrows) {
        label->setPixmap(arrow);
        label->setScaledContents(true);
        // The header positions were set in the loop above. 20 pixels centre the 24 pixel arrow in
        // a 64 pixel header, so the arrows stand at y 20 and 84.
        label->setGeometry(266, header->y() + 20, 24, 24);
    }
    QWidget* header = ui->scan_right_btn_1;
    // The pages begin right below the first header and reach the bottom of the window: with a
    // height of 1080 and a top bar of 64 that leaves 1080 - 64 - 64 = 952. The top bar is measured
    // live, so it must have its size by now; fn_relayout styles it first.
    ui->scan_right_stackedWidget->setGeometry(header->x(), header->y() + header->height(), kPaneWidth,
                                              ctx->screenHeight - ui->top_bar->height() - header->height());
    // The option pages open only through their headers.
    ui->scan_right_stackedWidget->hide();
}

// The scan page's two option pages, built again by every relayout so they
// show the current state: the document options (automatic scan, manual
// crop, orientation, format, scan button) and the code options (QR code or
// barcode, result, open link, scan button). Their connections are unique, so
// rebuilding adds none.
namespace {

const char kOptionLabelStyle[] = "color:#231F20;font-weight:400;";
const char kActionButtonStyle[] = "background-color:#FFBD3B;border-radius:4px;font-weight:500;";
// A segment's sheet is one of these two colour strings followed by a shape string, so the closing
// semicolon has to stay. The shape's radius of 20 is half the button height of 40, which makes the
// outer ends round.
const char kSegmentOn[] = "background-color:#0096D6;color:#FFFFFF;border:none;";
const char kSegmentOff[] = "background-color:#FFFFFF;color:#231F20;border:none;";
const char kLeftSegmentShape[] = "border-top-left-radius:20px;border-bottom-left-radius:20px;font-weight:500;";
const char kRightSegmentShape[] = "border-top-right-radius:20px;border-bottom-right-radius:20px;font-weight:500;";

// Qt can recognise a repeated connection only for member function slots, not for lambdas. The
// headers' lambda connections are therefore made in fn_initScanPage, which is not repeated. The
// cast is needed because combining the two values gives an int.
constexpr auto kUnique = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

void styleOptionLabel(QLabel* label, QRect geometry)
{
    label->setGeometry(geometry);
    label->setStyleSheet(QString::fromLatin1(kOptionLabelStyle));
    label->setFont(AppContext::instance()->fontMedium16);
}

void styleComboBox(QComboBox* box, QRect geometry)
{
    box->setGeometry(geometry);
    box->setStyleSheet(AppContext::instance()->comboBoxStyle);
    box->setFont(AppContext::instance()->fontMedium16);
    // The entries and the chosen index belong to the box and its model, not to the view, so a
    // rebuild keeps the user's choice. fn_docScanCaption depends on that.
    box->setView(new QListView());  // the box takes it and deletes the one before
}

void styleSwitch(QToolButton* button, bool on)
{
    // Centred in a row of 68: (68 - 28) / 2 = 20. The icon size has to be set as well, since a
    // tool button would otherwise draw the picture at its small default size.
    button->setGeometry(212, 20, 56, 28);
    button->setIconSize(QSize(56, 28));
    button->setIcon(switchIcon(on));
}

void styleActionButton(QPushButton* button, QRect geometry, const char* icon, const QString& caption)
{
    button->setGeometry(geometry);
    button->setStyleSheet(QString::fromLatin1(kActionButtonStyle));
    barstyle::setIcon(button, icon, 24);
    button->setFont(AppContext::instance()->fontBold16);
    button->setText(" " + caption);
}

}  // namespace

// The document scan button: stops a running automatic scan, else scans
// once or starts the automatic scan chosen.
QString Tavrenix::fn_docScanCaption()
{
    // Asked first, because the combo box still shows an automatic choice during the scan and would
    // give the start caption. Index 0 is the single scan.
    if (scanPage().scanAutoRunning())
        return tr("Stop Auto Scan");
    return ui->scan_page2_combobox_auto->currentIndex() == 0 ? tr("Scan") : tr("Start Auto Scan");
}

QString Tavrenix::fn_codeScanCaption()
{
    return scanPage().codeScanMode() == 0 ? tr("Scan QR Code") : tr("Scan Barcode");
}

// Needs the stacked widget's height from fn_styleScanRightBar and the scan view fitted by
// fn_fitScanView; fn_relayout keeps that order. The three option rows are stacked from the top,
// the format and scan button panel is held to the bottom.
void Tavrenix::fn_initScanDocPane()
{
    const int pageHeight = ui->scan_right_stackedWidget->height();
    ui->scan_right_page_2->setStyleSheet(QStringLiteral("background-color:#F0F0F0"));

    ui->scan_page2_widget_1->setGeometry(0, 0, 300, 120);
    ui->scan_page2_widget_1->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_1{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_1, QRect(16, 20, 268, 20));
    styleComboBox(ui->scan_page2_combobox_auto, QRect(16, 60, 268, 40));

    ui->scan_page2_widget_2->setGeometry(0, 120, 300, 68);
    ui->scan_page2_widget_2->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_2{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_2, QRect(16, 20, 190, 28));
    styleSwitch(ui->scan_page2_btn_manual, scanPage().scanManualCrop());
    // A rectangle drawn over the view at its former size would no longer mark the same part of the
    // picture. The manual crop switch itself keeps its state.
    ui->scan_video->clearSelection();

    ui->scan_page2_widget_3->setGeometry(0, 188, 300, 68);
    ui->scan_page2_widget_3->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_3{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_3, QRect(16, 20, 190, 28));
    styleSwitch(ui->scan_page2_btn_auto_orientation, scanPage().scanAutoOrientation());

    // With a page height of 952 the panel runs from 812 to 952. The rows above end at 256, so the
    // two stay apart down to a page height of 396.
    ui->scan_page2_widget_4->setGeometry(0, pageHeight - 140, 300, 140);
    ui->scan_page2_widget_4->setStyleSheet(QStringLiteral("background-color:#FFFFFF"));
    styleOptionLabel(ui->scan_page2_label_4, QRect(16, 20, 140, 40));
    styleComboBox(ui->scan_page2_combobox_jpeg, QRect(164, 20, 120, 40));
    styleActionButton(ui->scan_page2_btn_scan, QRect(16, 80, 268, 40), ":/static/scan_right/document.png",
                      fn_docScanCaption());

    // currentIndexChanged has an int and a QString form in Qt 5, so the overload has to be named.
    connect(ui->scan_page2_combobox_auto, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Tavrenix::scan_mode_doc_combobox_setAutoScan, kUnique);
    connect(ui->scan_page2_btn_manual, &QToolButton::clicked, this, &Tavrenix::scan_mode_doc_manual, kUnique);
    connect(ui->scan_page2_btn_auto_orientation, &QToolButton::clicked, this, &Tavrenix::scan_mode_doc_orientation,
            kUnique);
    connect(ui->scan_page2_btn_scan, &QPushButton::clicked, this, &Tavrenix::scan_mode_doc_scan, kUnique);
}

// Shows the chosen code type and lays three panels up from the bottom edge: 80 for the scan
// button, 64 for the link, 166 for the result. Hence the offsets 80, 144 and 310; at a page height
// of 952 they start at 872, 808 and 642. A rebuild hides the result and link panels again, so a
// resize closes a reading on show.
void Tavrenix::fn_initScanCodePane()
{
    const AppContext* ctx = AppContext::instance();
    const int pageHeight = ui->scan_right_stackedWidget->height();
    const bool qrMode = scanPage().codeScanMode() == 0;
    ui->scan_right_page_5->setStyleSheet(QStringLiteral("background-color:#F0F0F0"));

    ui->scan_page5_widget_1->setGeometry(0, 0, 300, 80);
    ui->scan_page5_btn_qr->setGeometry(20, 20, 130, 40);
    ui->scan_page5_btn_qr->setFont(ctx->fontBold16);
    ui->scan_page5_btn_qr->setStyleSheet(QString::fromLatin1(qrMode ? kSegmentOn : kSegmentOff) +
                                         QString::fromLatin1(kLeftSegmentShape));
    // Starts at 150, exactly where the QR button ends (20 + 130), so the two read as one switch.
    // The colours are chosen the opposite way round from the first button.
    ui->scan_page5_btn_bar->setGeometry(150, 20, 130, 40);
    ui->scan_page5_btn_bar->setFont(ctx->fontBold16);
    ui->scan_page5_btn_bar->setStyleSheet(QString::fromLatin1(qrMode ? kSegmentOff : kSegmentOn) +
                                          QString::fromLatin1(kRightSegmentShape));

    // The result panel, shown by a finished reading.
    ui->scan_page5_widget_2->setGeometry(0, pageHeight - 310, 300, 166);
    ui->scan_page5_widget_2->hide();
    ui->scan_page5_title->setGeometry(16, 16, 268, 22);
    ui->scan_page5_title->setStyleSheet(QStringLiteral("color:#231F20;font-weight:500;"));
    ui->scan_page5_title->setFont(ctx->fontBold18);
    ui->scan_page5_res->setGeometry(16, 50, 268, 100);
    ui->scan_page5_res->setStyleSheet(QStringLiteral("border:none;font-weight:400;"));
    ui->scan_page5_res->setFont(ctx->fontMedium16);
    ui->scan_page5_res->setReadOnly(true);
    // A decoded link may hold no space to break at; wrapping at any character keeps all of it
    // within the 268 pixel width.
    ui->scan_page5_res->setWordWrapMode(QTextOption::WrapAnywhere);

    // The open-link panel, shown for a decoded web link.
    ui->scan_page5_widget_3->setGeometry(0, pageHeight - 144, 300, 64);
    ui->scan_page5_widget_3->setStyleSheet(QStringLiteral("QWidget#scan_page5_widget_3{background-color:#FFFFFF;}"));
    ui->scan_page5_widget_3->hide();
    // The button reaches the lower edge of its 64 pixel panel (16 + 48). The gap to the scan
    // button comes from the 16 pixel margin at the top of the panel below.
    ui->scan_page5_btn_openLink->setGeometry(16, 16, 268, 48);
    ui->scan_page5_btn_openLink->setStyleSheet(QStringLiteral(
        "background-color:#FFFFFF;color:#231F20;border-radius:4px;border:2px solid #FFBD3B;font-weight:500;"));
    ui->scan_page5_btn_openLink->setFont(ctx->fontBold16);
    barstyle::setIcon(ui->scan_page5_btn_openLink, ":/static/scan_right/open_link.png", 24);
    ui->scan_page5_btn_openLink->setText(" " + tr("Open Link"));

    ui->scan_page5_widget_4->setGeometry(0, pageHeight - 80, 300, 80);
    ui->scan_page5_widget_4->setStyleSheet(QStringLiteral("QWidget#scan_page5_widget_4{background-color:#FFFFFF;}"));
    styleActionButton(ui->scan_page5_btn_scan, QRect(16, 16, 268, 48), ":/static/scan_right/code.png",
                      fn_codeScanCaption());

    connect(ui->scan_page5_btn_qr, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_qr, kUnique);
    connect(ui->scan_page5_btn_bar, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_bar, kUnique);
    connect(ui->scan_page5_btn_openLink, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_open, kUnique);
    connect(ui->scan_page5_btn_scan, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_scan, kUnique);
}
