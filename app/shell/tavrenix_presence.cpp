// Camera presence: the hot-plug check and the present and no-device states.
#include "tavrenix.h"

#include <QDebug>
#include <QMutexLocker>

#include "appcontext.h"
#include "camerapresence.h"
#include "controlcenter.h"
#include "dorvix.h"
#include "exposurerestore.h"
#include "myvideo.h"
#include "nodevice.h"
#include "tavrenix_form.h"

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
