// The main window's construction, destruction and language change.
#include "tavrenix.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "appcontext.h"
#include "controlcenter.h"
#include "leftpanes.h"
#include "logger.h"
#include "pexoocrex.h"
#include "recognitionlanguage.h"
#include "restarter.h"
#include "tavrenix_form.h"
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
}

Tavrenix::~Tavrenix()
{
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
