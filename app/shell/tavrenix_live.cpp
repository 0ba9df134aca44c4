// The live picture: frames into the window and its painting, the view
// operations on the present page, and the camera's presence.
//
// The live frame path into the window and the window's painting.
#include "tavrenix.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>

#include "appcontext.h"
#include "camerapresence.h"
#include "controlcenter.h"
#include "dorvix.h"
#include "exposurerestore.h"
#include "framestate.h"
#include "liveframe.h"
#include "myvideo.h"
#include "nodevice.h"
#include "scanstate.h"
#include "tavrenix_form.h"
#include "viewfit.h"

// Runs on the camera's thread, once per frame.
void Tavrenix::f_getVideoFrame(QImage image)
{
    QMutexLocker lock(&frameMutex);
    liveframe::FrameView view;
    view.scanPage = shownPageIndex.load() == 1;
    view.outline = scanPage().scanOutlineShown() != 0;
    view.rotateAngle = liveView().rotateAngle();
    view.mirrorHor = liveView().mirrorHor();
    view.mirrorVer = liveView().mirrorVer();
    // The model handle is set before the overlay can be switched on.
    liveframe::processFrame(image, view, view.outline ? cropHandle : nullptr, displayFrame, rawFrame);
    repaintGate.request(this);
}

void Tavrenix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::red);
    const AppContext* ctx = AppContext::instance();
    const int page = ui->stackedWidget->currentIndex();
    if (page == 0 && ui->present_stacked->currentIndex() == 0) {
        const QRect view = ui->view_bar->geometry();
        if (!ctx->liveFrozen) {
            QMutexLocker lock(&frameMutex);
            if (!displayFrame.isNull())
                painter.drawImage(view, displayFrame);
        } else if (!liveFrozenFrame.isNull()) {
            painter.drawImage(view, liveFrozenFrame);
        }
        fn_paint_drawText(&painter);
    } else if (page == 0 && ui->present_stacked->currentIndex() == 1) {
        fn_paint_baiban(painter);
    } else if (page == 0 && ui->present_stacked->currentIndex() == 2) {
        fn_paint_duibi(&painter);
    } else if (page == 1) {
        paintScanView();
    }
}

// The whiteboard and a frozen live picture do not change with the camera's
// frames: repainting the window for each would cost a lesson's battery for
// nothing.
bool Tavrenix::fn_liveFrameShown() const
{
    if (ui->stackedWidget->currentIndex() != 0)
        return true;
    switch (ui->present_stacked->currentIndex()) {
        case 0:
            return !AppContext::instance()->liveFrozen;
        case 1:
            return false;
        default:
            return true;
    }
}

// The scan page shows its picture in the scan view. Each picture is handed
// over once: handing the same one again would make the view ask for the very
// paint that is running, over and over. A frozen picture counts as new when
// its file changed.
void Tavrenix::paintScanView()
{
    const AppContext* ctx = AppContext::instance();
    QImage shown;
    QString stamp;
    if (ctx->scanFrozen) {
        const QFileInfo file(ctx->frozenImagePath);
        stamp = QStringLiteral("file %1 %2").arg(file.lastModified().toMSecsSinceEpoch()).arg(file.size());
        if (stamp != scanShownStamp)
            shown = QImage(ctx->frozenImagePath);
    } else {
        QMutexLocker lock(&frameMutex);
        shown = displayFrame;
        stamp = QStringLiteral("frame %1").arg(shown.cacheKey());
    }
    if (shown.isNull() || stamp == scanShownStamp)
        return;
    scanShownStamp = stamp;
    ui->scan_video->setImage(shown);
}

// The present page's view operations: freeze, focus, zoom, quarter turns
// and mirroring of the live picture. The frame path turns and mirrors each
// frame by the state set here; the paint event scales the picture into
// view_bar, whose geometry the zoom and the turns change.
namespace {

// With the bar's own disabled look, as the other bar buttons have.
const char* const kFreezeButtonIdle =
    "QToolButton{background-color:#000;border:1px solid #000;border-radius:8px}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:8px}";
const char* const kFreezeButtonOn =
    "QToolButton{background-color:#0096D6;border:1px solid #0096D6;border-radius:8px}"
    "QToolButton:disabled{background-color:#858383;border:1px solid #858383;border-radius:8px}";

}  // namespace

void Tavrenix::func_sideBarLeft_dongjie()
{
    AppContext* ctx = AppContext::instance();
    ctx->liveFrozen = !ctx->liveFrozen;
    if (ctx->liveFrozen) {
        {
            QMutexLocker lock(&frameMutex);
            liveFrozenFrame = displayFrame;
        }
        // Painted from memory; the file is kept for whoever reads it.
        if (!liveFrozenFrame.isNull())
            liveFrozenFrame.save(ctx->frozenImagePath);
    } else {
        liveFrozenFrame = QImage();
    }
    for (QWidget* button : {ui->btn_duijiao, ui->btn_xuanzhuan, ui->btn_suofang, ui->btn_jingxiang, ui->btn_shuxing})
        button->setEnabled(!ctx->liveFrozen);
    ui->btn_dongjie->setStyleSheet(QString::fromLatin1(ctx->liveFrozen ? kFreezeButtonOn : kFreezeButtonIdle));
    update();
}

void Tavrenix::func_sideBarLeft_duijiao()
{
    if (ui->present_stacked->currentIndex() == 1)
        return;
    controlCenter->focusOnce();
}

void Tavrenix::func_sideBarLeft_jingxiang_Hor()
{
    fn_toggleMirror(true);
}

void Tavrenix::func_sideBarLeft_jingxiang_Ver()
{
    fn_toggleMirror(false);
}

void Tavrenix::scan_slots_mirror_hor()
{
    fn_toggleMirror(true);
}

void Tavrenix::scan_slots_mirror_ver()
{
    fn_toggleMirror(false);
}

// The next frame shows the result.
void Tavrenix::fn_toggleMirror(bool horizontal)
{
    QMutexLocker lock(&frameMutex);
    LiveViewState& view = liveView();
    if (horizontal)
        view.setMirrorHor(!view.mirrorHor());
    else
        view.setMirrorVer(!view.mirrorVer());
}

void Tavrenix::func_sideBarLeft_xuanzhuan_Left()
{
    fn_turnLive(270);
}

void Tavrenix::func_sideBarLeft_xuanzhuan_Right()
{
    fn_turnLive(90);
}

// Turns by a quarter-turn multiple clockwise and re-fits view_bar to the
// full screen height for the turned picture.
void Tavrenix::fn_turnLive(int degrees)
{
    AppContext* ctx = AppContext::instance();
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle((liveView().rotateAngle() + degrees) % 360);
        // Nothing of the old orientation is painted until the next frame.
        displayFrame = QImage();
        // The proportion is read from the unzoomed size: a zoomed widget's
        // truncated sides no longer keep it (a 4:3 1440 x 1080 at 104
        // percent is 1497 x 1123 and would be taken for 16:9).
        const bool fourThree = viewfit::isFourThree(QSize(ctx->viewBaseWidth, ctx->viewBaseHeight));
        const QSize fitted = viewfit::fittedViewSize(fourThree, liveView().rotateAngle(), ctx->screenHeight);
        ctx->viewBaseWidth = fitted.width();
        ctx->viewBaseHeight = fitted.height();
        ui->view_bar->setGeometry(viewfit::centredOnScreen(fitted, ctx->screenWidth, ctx->screenHeight));
    }
    ui->horizontalSlider->setValue(1);
}

void Tavrenix::func_sideBarLeft_suofang_QSlider(int value)
{
    const AppContext* ctx = AppContext::instance();
    ui->horizontalSlider->setStyleSheet(value <= 1 ? ctx->sliderStyleAtMin : ctx->sliderStyle);
    QMutexLocker lock(&frameMutex);
    // The label names the slider's position, not the magnification.
    ui->label_suofang->setText(QString::number(value) + ".0X");
    zoomStep = viewfit::nextZoomStep(value, liveView().zoomSliderLast(), zoomStep);
    fn_applyZoom(zoomStep);
    liveView().setZoomSliderLast(value);
}

int Tavrenix::zoomStepToPercent(int step)
{
    return viewfit::zoomStepToPercent(step);
}

// The picture grows around the screen's centre; the window clips it.
void Tavrenix::fn_applyZoom(int step)
{
    const AppContext* ctx = AppContext::instance();
    const viewfit::Zoom zoom = viewfit::raisedZoom(step);
    zoomStep = zoom.step;
    zoomPercent = zoom.percent;
    const QSize zoomed = viewfit::zoomedSize(QSize(ctx->viewBaseWidth, ctx->viewBaseHeight), zoom.percent);
    ui->view_bar->setGeometry(viewfit::centredOnScreen(zoomed, ctx->screenWidth, ctx->screenHeight));
}

// Camera presence: the hot-plug check and the present and no-device states.
void Tavrenix::checkCameraHotplug()
{
    cameraInfos = camerapresence::deviceNames();
    const camerapresence::Actions actions{[this] {
                                              controlCenter->closeCamera();
                                              AppContext::instance()->cameraOpen = false;
                                          },
                                          [this](bool exist) { emit setDeviceExist_signals(exist); }};
    lastCameraCount = camerapresence::check(lastCameraCount, cameraInfos, actions);
}

// The stream ended without the count falling (a dropout shorter than the
// check's period) or an open found no camera: the no-device state, and the
// next check that counts a camera opens it again, as after a replug.
void Tavrenix::fn_cameraStreamEnded()
{
    AppContext::instance()->cameraOpen = false;
    lastCameraCount = 0;
    emit setDeviceExist_signals(false);
}

void Tavrenix::setDeviceExist_slots(bool exist)
{
    if (exist) {
        const int resolution = camerapresence::pageResolutionIndex(ui->stackedWidget->currentIndex());
        eInitLib();
        // A camera gone again by now leaves the no-device state up.
        exist = controlCenter->openCamera(resolution);
        qDebug() << "2 open device" << exist;
    }
    if (exist) {
        fn_showNoDevice(false);
    } else {
        fn_showNoDevice(true);
    }
    for (QWidget* control : {static_cast<QWidget*>(ui->btn_settings), ui->side_left_bar, ui->scan_view,
                             ui->scan_left_bar, ui->scan_right_bar})
        control->setEnabled(exist);
    if (exist) {
        ui->scan_video->show();
    } else {
        ui->scan_video->clear();
        ui->scan_video->hide();
    }
    if (AppContext::instance()->cameraOpen)
        restoreExposureControls(ui->baoguang_slider, ui->baoguang_num, ui->btn_baoguang);
    update();
}

void Tavrenix::fn_showNoDevice(bool show)
{
    if (!show) {
        for (QLabel* label : {ui->present_notDevice_title, ui->present_notDevice_content, ui->scan_notDevice_title,
                              ui->scan_notDevice_content})
            label->hide();
        return;
    }
    {
        // The camera is closed by now; the lock costs nothing and keeps it so.
        // Neither copy outlives its camera: a snapshot or scan must not save
        // the last picture of a camera that is gone.
        QMutexLocker lock(&frameMutex);
        displayFrame = QImage();
        rawFrame = QImage();
    }
    const AppContext* ctx = AppContext::instance();
    const QString title = tr("No Device Connected.");
    const QString content = tr("Please connect a <b>Quarn Device</b> to use the camera input.");
    nodevice::show(ui->present_notDevice_title, ui->present_notDevice_content, title, content, ctx->screenWidth,
                   ctx->screenHeight, false);
    nodevice::show(ui->scan_notDevice_title, ui->scan_notDevice_content, title, content, ui->scan_view->width(),
                   ui->scan_view->height(), true);
}
