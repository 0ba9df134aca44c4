// The main window as a whole: construction, destruction, language change
// and the relayout of every resize.
//
// The main window's construction, destruction and language change.
#include "tavrenix.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include "appcontext.h"
#include "controlcenter.h"
#include "framestate.h"
#include "leftpanes.h"
#include "logger.h"
#include "pexoocrex.h"
#include "readaloud.h"
#include "restarter.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "toolmode.h"
#include "viewfit.h"
#include "windowplace.h"

// The construction's log lines carry the constructor's qualified name.
#define LOG_CONSTRUCTION(...) \
    ::tavlog::print(::tavlog::Level::Info, __FILE__, __LINE__, "Tavrenix::Tavrenix", __VA_ARGS__)

namespace {
constexpr int kHotplugPeriodMs = 2000;
}

Tavrenix::Tavrenix(QWidget* parent) : QWidget(parent), ui(new Ui::Tavrenix)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StaticContents);
    setWindowIcon(QIcon(QCoreApplication::applicationDirPath() + "/logo.png"));
    connectDpiRestart();

    LOG_CONSTRUCTION("启动控制中心-begin");
    controlCenter = new ControlCenter();
    connect(controlCenter, &ControlCenter::sendHasDevice, this, &Tavrenix::setUIState);
    connect(controlCenter, &ControlCenter::sendVideoFrame, this, &Tavrenix::f_getVideoFrame, Qt::DirectConnection);
    connect(controlCenter, &ControlCenter::sendStreamEnded, this, [this] { fn_cameraStreamEnded(); });
    const int cameraCount = controlCenter->init();
    LOG_CONSTRUCTION("启动控制中心-init-end");

    applyRecognitionLanguages();
    const int ocrResult = fnInitOCR();
    LOG_CONSTRUCTION("init ocr end %d", ocrResult);

    tileWidgets = {ui->duibi_widget_1, ui->duibi_widget_2, ui->duibi_widget_3,
                   ui->duibi_widget_4, ui->duibi_widget_5, ui->duibi_widget_6};
    tileLabels = {ui->duibi_w1_label, ui->duibi_w2_label, ui->duibi_w3_label,
                  ui->duibi_w4_label, ui->duibi_w5_label, ui->duibi_w6_label};
    repaintGate.setBeforeUpdate([this] { fn_duibi_refreshLiveTiles(); });
    repaintGate.setShowsFrame([this] { return fn_liveFrameShown(); });

    LOG_CONSTRUCTION("init ui begin");
    const AppContext* ctx = AppContext::instance();
    resize(ctx->screenWidth, ctx->screenHeight);
    fn_connectTopBar();
    ui->stackedWidget->setGeometry(0, 0, ctx->screenWidth, ctx->screenHeight);
    // The frame path reads the page on the camera thread, from this copy.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, [this](int index) { shownPageIndex = index; });
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &Tavrenix::func_stacked_widget_change);
    connect(this, &Tavrenix::setDeviceExist_signals, this, &Tavrenix::setDeviceExist_slots);
    fn_initPresentPage();
    fn_initScanPage();
    // The form left the scan page current: this switch opens the present page.
    ui->stackedWidget->setCurrentIndex(0);
    AppContext::instance()->loadSaveSettings();
    LOG_CONSTRUCTION("init ui end");

    ui->side_right_bar_new->setProperty("page", 0);
    for (const char* name : kLeftPaneProperty)
        ui->side_left_bar->setProperty(name, false);

    loadHCMath();

    lastCameraCount = cameraCount;
    if (cameraCount <= 0)
        emit setDeviceExist_signals(false);

    auto* hotplugTimer = new QTimer(this);
    hotplugTimer->setObjectName(QStringLiteral("hotplugTimer"));
    connect(hotplugTimer, &QTimer::timeout, this, [this] { checkCameraHotplug(); });
    hotplugTimer->start(kHotplugPeriodMs);

    // Settings that cannot be written are told once, over the window.
    setSettingsFailureHandler([this](const QString& notice) {
        QMetaObject::invokeMethod(
            this, [this, notice] { fn_showFailedTip(notice); }, Qt::QueuedConnection);
    });
}

Tavrenix::~Tavrenix()
{
    setSettingsFailureHandler(nullptr);
    // Frames arrive on the camera's own thread until it is joined; nothing of
    // the window may go before that.
    disconnect(controlCenter, nullptr, this, nullptr);
    controlCenter->closeCamera();
    // Background jobs report back into the window.
    QThreadPool::globalInstance()->waitForDone();

    // The hover tip is a window of its own, without a parent.
    delete hoverTip;
    hoverTip = nullptr;
    delete ui;
    ui = nullptr;
    const QString frozen = AppContext::instance()->frozenImagePath;
    if (!frozen.isEmpty() && QFile::exists(frozen))
        QFile::remove(frozen);
}

void Tavrenix::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        fn_retranslate();
        return;
    }
    QWidget::changeEvent(event);
}

bool Tavrenix::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == 0x02E0)  // DPI change: the restart handles it
            return true;
        if (msg->message == 0x02E4)
            return false;
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

// The maximise button: between filling the screen that holds the window and
// a 1280 x 720 window centred on it. The resize that follows lays the pages
// out again.
using windowplace::kWindowHeight;
using windowplace::kWindowWidth;

void Tavrenix::func_topBar_zuidahua()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QRect r = windowplace::screenAreaFor(geometry().center(), areas);
    qDebug() << "rect:" << r;
    if (r.isEmpty())
        return;  // no screen to size for

    AppContext* ctx = AppContext::instance();
    const bool full = ctx->screenWidth == ctx->screenWidthInitial;
    maximised = !full;
    ctx->screenWidthInitial = r.width();
    ctx->screenHeightInitial = r.height();
    if (full) {
        ctx->screenWidth = kWindowWidth;
        ctx->screenHeight = kWindowHeight;
        ctx->scaleX = ctx->screenWidthInitial / float(kWindowWidth);
        ctx->scaleY = ctx->screenHeightInitial / float(kWindowHeight);
    } else {
        ctx->screenWidth = ctx->screenWidthInitial;
        ctx->screenHeight = ctx->screenHeightInitial;
        ctx->scaleX = ctx->scaleY = 1.0f;
    }

    // An open text box keeps its place on the picture.
    if (textEditBox) {
        const QPoint at = textEditBox->pos();
        if (full)
            textEditBox->move(int(at.x() / ctx->scaleX), int(at.y() / ctx->scaleY));
        else
            textEditBox->move(int(at.x() * (ctx->screenWidthInitial / double(kWindowWidth))),
                              int(at.y() * (ctx->screenHeightInitial / double(kWindowHeight))));
    }

    resize(ctx->screenWidth, ctx->screenHeight);
    move(full ? windowplace::windowedPlace(r).topLeft() : r.topLeft());
    const QRect page(0, 0, ctx->screenWidth, ctx->screenHeight);
    ui->stackedWidget->setGeometry(page);
    ui->present_stacked->setGeometry(page);
}

// The window's own captions after a language change. The form's text setter
// runs first and puts its placeholders back; this replaces them with the
// captions for the current state.
void Tavrenix::fn_retranslate()
{
    const QString space = QStringLiteral(" ");
    ui->btn_present->setText(space + tr("Lusket"));
    ui->btn_scan->setText(space + tr("Scanner"));
    ui->label->setText(tr("Zoom"));
    ui->label_3->setText(tr("Rotate"));
    ui->btn_xuanzhuan_left->setText(space + tr("Turn Left"));
    ui->btn_xuanzhuan_right->setText(space + tr("Turn Right"));
    ui->label_4->setText(tr("Mirror"));
    ui->btn_jingxiang_hor->setText(space + tr("Horizontal"));
    ui->btn_jingxiang_ver->setText(space + tr("Vertical"));

    const QStringList tileTexts = {tr("Import Image"), tr("Take Snapshot"), tr("Cancel"), tr("Remove Image"),
                                   space + tr("Place Snapshot")};
    for (int n = 1; n <= tileWidgets.size(); ++n)
        fn_duibi_retranslateTile(tileTexts, tileWidgets.at(n - 1), n);

    ui->freeze_image_label->setText(tr("Freeze Image"));
    ui->focus_btn->setText(space + tr("Auto Focus"));
    ui->zoom_label->setText(tr("Zoom"));
    ui->rotate_label->setText(tr("Rotate"));
    ui->rotate_btn_left->setText(space + tr("Turn Left"));
    ui->rotate_btn_right->setText(space + tr("Turn Right"));
    ui->mirror_label->setText(tr("Mirror"));
    ui->mirror_btn_left->setText(space + tr("Horizontal"));
    ui->mirror_btn_right->setText(space + tr("Vertical"));
    ui->baoguang_label->setText(tr("Exposure"));
    ui->scan_right_btn_1->setText(space + tr("Snapshot"));
    ui->scan_right_btn_2->setText(space + tr("QR / Barcode"));
    ui->scan_page2_label_1->setText(tr("Auto Scan"));
    ui->scan_page2_label_2->setText(tr("Manual Crop"));
    ui->scan_page2_label_4->setText(tr("Export Format"));
    ui->scan_page2_label_3->setText(tr("Auto Orientation"));
    ui->scan_page5_btn_qr->setText(tr("QR Code"));
    ui->scan_page5_btn_bar->setText(tr("Barcode"));
    ui->scan_page5_title->setText(scanPage().codeScanMode() == 0 ? tr("Link Preview") : tr("Barcode Info"));
    ui->scan_tishi_openDir->setText(space + tr("Open Folder"));
    ui->scan_page2_btn_scan->setText(space + fn_docScanCaption());
    ui->scan_page5_btn_openLink->setText(space + tr("Open Link"));
    ui->scan_page5_btn_scan->setText(space + fn_codeScanCaption());
    // The form's text took the arrows' pictures; the first one points up
    // while its option page is open.
    const QPixmap down(QStringLiteral(":/static/scan_right/xia.png"));
    const QPixmap up(QStringLiteral(":/static/scan_right/shang.png"));
    ui->scan_right_label_1->setPixmap(scanPage().scanRightBarMode() == -1 ? down : up);
    ui->scan_right_label_2->setPixmap(down);

    // The form's texts also reset what shows the state: the two zoom values
    // and the exposure mode.
    ui->label_suofang->setText(QString::number(ui->horizontalSlider->value()) + ".0X");
    ui->zoom_num->setText(QString::number(ui->zoom_slider->value()) + ".0X");
    ui->btn_baoguang->setText(fn_exposureAutoCaption());

    if (!AppContext::instance()->cameraOpen)
        fn_showNoDevice(true);
}

// Every resize of the window (its first showing, maximise, restore) places
// every page, bar, pane and view again for the window area, ends the current
// use of the tools and clears the present page's annotations.
namespace {

constexpr int kTopBarHeight = 64;
constexpr int kScanPaneWidth = 300;

// What the page's picture measures, from the frame when the page is shown,
// else from the stored resolution read as the camera was opened at it.
QSize pagePictureSize(bool pageShown, const QImage& frame, ControlCenter* camera, const SettingKey& resolutionKey)
{
    const bool cameraOpen = AppContext::instance()->cameraOpen && camera;
    const QStringList modes = cameraOpen ? camera->resolutionList() : QStringList();
    return viewfit::pagePictureSize(pageShown, frame.size(), cameraOpen, modes,
                                    readResolutionIndex(resolutionKey, modes.size()));
}

}  // namespace

void Tavrenix::resizeEvent(QResizeEvent* event)
{
    qDebug() << "resize:" << event;
    fn_relayout();
    // The shown texts go; their histories stay, so redo brings them back.
    liveTexts.clear();
    whiteboardTexts.clear();
    ui->duibi_widget_draw->texts.clear();
    for (PizhuWidget* canvas : {ui->video_widget, ui->baiban_widget, ui->duibi_widget})
        canvas->qingkong();
}

void Tavrenix::fn_relayout()
{
    const AppContext* ctx = AppContext::instance();
    const QRect screen(0, 0, ctx->screenWidth, ctx->screenHeight);

    fn_styleTopBar();
    fn_styleSideLeftBar();
    fn_styleSideLeftPanes();
    fn_sideLeftStatusChange_mutex(-1);
    fn_closeToolsForRelayout();
    fn_styleSideRightBar();
    fn_styleToolBar();
    fn_changeToolBarStatus();
    annotation().setToolMode(ToolNone);

    ui->stackedWidget->setGeometry(screen);
    ui->present_stacked->setGeometry(screen);
    ui->present_stacked->lower();
    ui->video_widget->setGeometry(screen);
    ui->baiban_widget->setGeometry(screen);

    fn_fitLiveView();
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle(0);
    }
    func_sideBarLeft_suofang_QSlider(1);

    ui->scan_left_bar->setGeometry(0, kTopBarHeight, kScanPaneWidth, ctx->screenHeight - kTopBarHeight);
    ui->scrollArea->setGeometry(0, 0, ui->scan_left_bar->width(), ui->scan_left_bar->height());
    fn_initScanLeftPane();
    ui->scan_right_bar->setGeometry(ctx->screenWidth - kScanPaneWidth, kTopBarHeight, kScanPaneWidth,
                                    ctx->screenHeight - kTopBarHeight);
    fn_styleScanRightBar();
    fn_fitScanView();
    if (scanPage().scanRightBarMode() == 1)
        scan_replaceCodeScanFrame();  // the viewfinder over the new view
    fn_initScanDocPane();
    fn_initScanCodePane();
    if (scanPage().scanRightBarMode() != -1)
        fn_scanRightBar_open(scanPage().scanRightBarMode());

    fn_showNoDevice(!ctx->cameraOpen);
}

// The image adjustment pane closes at once; both masks go with the next
// turn of the event loop.
void Tavrenix::fn_closeToolsForRelayout()
{
    fn_releasePopup(Popup::Attribute, false);
    ui->side_left_bar->setProperty("h_attribute", false);
    fn_releasePopup(Popup::Spotlight, true);
    fn_releasePopup(Popup::Curtain, true);
}

// The live view spans the full height in the shape of the picture the
// camera delivers for the present page; before any picture is known, the
// stored shape of the teaching resolution decides.
void Tavrenix::fn_fitLiveView()
{
    AppContext* ctx = AppContext::instance();
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = displayFrame;
    }
    const QSize picture =
        pagePictureSize(ui->stackedWidget->currentIndex() == 0, frame, controlCenter, settingkeys::resolutionTeaching);
    bool fourThree = false;
    if (picture.isValid()) {
        fourThree = viewfit::isFourThree(picture);
    } else {
        fourThree = readIntSetting(settingkeys::resolutionTeachingRatio, 0, 1) == 0;
    }
    const QRect view = viewfit::liveViewRect(ctx->screenWidth, ctx->screenHeight, fourThree);
    ctx->viewBaseWidth = view.width();
    ctx->viewBaseHeight = view.height();
    ui->view_bar->setGeometry(view);
}

// The scan view is the largest rectangle of the picture's shape between the
// two bars, centred; 4:3 until a picture is known.
void Tavrenix::fn_fitScanView()
{
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = displayFrame;
    }
    const QSize picture =
        pagePictureSize(ui->stackedWidget->currentIndex() == 1, frame, controlCenter, settingkeys::resolutionScan);
    const bool fourThree = !picture.isValid() || viewfit::isFourThree(picture);
    const QRect view = fn_ratioRect(fn_scanViewArea(), fourThree ? 4 : 16, fourThree ? 3 : 9);
    ui->scan_view->setStyleSheet(
        QStringLiteral("QWidget#scan_view:enabled{border:none;}QWidget#scan_view:disabled{background-color:#E6E6E6;}"));
    ui->scan_view->setGeometry(view);
    ui->scan_video->setGeometry(0, 0, view.width(), view.height());
    ui->scan_video->setScaledContents(true);
    ui->scan_view->lower();
}
