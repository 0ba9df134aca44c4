// The scan page's left pane: freeze, focus, zoom, rotation and exposure.
#include "tavrenix.h"

#include <QIcon>
#include <QMutexLocker>
#include <initializer_list>

#include "appcontext.h"
#include "controlcenter.h"
#include "dorvix.h"
#include "framestate.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "viewfit.h"

namespace {

constexpr int kExposureProperty = 1;
constexpr int kAutoExposureValue = -5;

}  // namespace

void Tavrenix::scan_setLeftControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->focus_label, ui->focus_btn, ui->zoom_label, ui->zoom_slider, ui->zoom_num, ui->rotate_label,
             ui->rotate_btn_left, ui->rotate_btn_right, ui->mirror_label, ui->mirror_btn_left, ui->mirror_btn_right,
             ui->baoguang_label, ui->baoguang_slider, ui->baoguang_num, ui->btn_baoguang})
        w->setEnabled(enabled);
}

void Tavrenix::scan_slots_dongjie()
{
    AppContext* ctx = AppContext::instance();
    ctx->scanFrozen = !ctx->scanFrozen;
    if (ctx->scanFrozen) {
        QImage frozen;
        {
            QMutexLocker lock(&frameMutex);
            frozen = displayFrame.copy();
        }
        if (!frozen.isNull())
            frozen.save(ctx->frozenImagePath);
    }
    scan_setLeftControlsEnabled(!ctx->scanFrozen);
    ui->freeze_image_btn->setIcon(QIcon(ctx->scanFrozen ? QStringLiteral(":/static/scan_left/kai.png")
                                                        : QStringLiteral(":/static/scan_left/guan.png")));
    update();
}

void Tavrenix::scan_slots_duijiao()
{
    if (AppContext::instance()->cameraOpen)
        controlCenter->focusOnce();
}

void Tavrenix::scan_styleSlider(QWidget* slider, int value, int minimum)
{
    const AppContext* ctx = AppContext::instance();
    slider->setStyleSheet(value > minimum ? ctx->sliderStyle : ctx->sliderStyleAtMin);
}

void Tavrenix::scan_slots_suofang(int value)
{
    scan_styleSlider(ui->zoom_slider, value, 1);
    {
        QMutexLocker lock(&frameMutex);
        ui->zoom_num->setText(QString::number(value) + ".0X");
        fn_scanZoomApply(viewfit::nextZoomStep(value, scanPage().scanZoomSliderLast(), scanZoomStep));
        scanPage().setScanZoomSliderLast(value);
    }
    ui->scan_video->clearSelection();
}

void Tavrenix::fn_scanZoomApply(int step)
{
    const viewfit::Zoom zoom = viewfit::raisedZoom(step);
    scanZoomStep = zoom.step;
    scanZoomPercent = zoom.percent;
    const QSize view = ui->scan_view->size();
    const QSize zoomed = viewfit::zoomedSize(view, zoom.percent);
    ui->scan_video->setGeometry((view.width() - zoomed.width()) / 2, (view.height() - zoomed.height()) / 2,
                                zoomed.width(), zoomed.height());
}

// After a turn the view takes the picture's proportion, upright or lying.
void Tavrenix::scan_clearAndFitView()
{
    displayFrame = QImage();
    ui->scan_video->clearImage();
    QSize ratio = viewfit::ratioOf(viewfit::isFourThree(ui->scan_view->size()));
    if (liveView().rotateAngle() == 90 || liveView().rotateAngle() == 270)
        ratio.transpose();
    const QRect fitted = fn_ratioRect(fn_scanViewArea(), ratio.width(), ratio.height());
    ui->scan_view->setGeometry(fitted);
    ui->scan_video->setGeometry(0, 0, fitted.width(), fitted.height());
    ui->scan_video->clearSelection();
}

void Tavrenix::scan_slots_rotate_left()
{
    scan_turnView(-90);
}

void Tavrenix::scan_slots_rotate_right()
{
    scan_turnView(90);
}

void Tavrenix::scan_turnView(int degrees)
{
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle((liveView().rotateAngle() + degrees + 360) % 360);
        scan_clearAndFitView();
    }
    ui->zoom_slider->setValue(1);
    // The viewfinder frames the view in its new shape.
    if (codeScanFrame)
        scan_replaceCodeScanFrame();
}

void Tavrenix::fn_scan_baoguang()
{
    if (!AppContext::instance()->cameraOpen)
        return;
    eSetCameraProp(0, kAutoExposureValue, kExposureProperty, 1);
    writeSetting(settingkeys::baoguangAuto, QStringLiteral("1"));
    ui->btn_baoguang->setText(tr("1 Auto"));
}

void Tavrenix::scan_slots_baoguang(int value)
{
    scan_styleSlider(ui->baoguang_slider, value, ui->baoguang_slider->minimum());
    if (AppContext::instance()->cameraOpen)
        eSetCameraProp(0, value, kExposureProperty, 0);
    ui->baoguang_num->setText(QString::number(value));
    writeSetting(settingkeys::baoguang, QString::number(value));
    writeSetting(settingkeys::baoguangAuto, QStringLiteral("0"));
    ui->btn_baoguang->setText(tr("Auto"));
}

void Tavrenix::scan_lineEdit_baoguang_return()
{
    const QString text = ui->baoguang_num->text().trimmed();
    int value = (text.isEmpty() || text == QLatin1String("-")) ? 0 : text.toInt();
    value = qBound(ui->baoguang_slider->minimum(), value, ui->baoguang_slider->maximum());
    ui->baoguang_num->setText(QString::number(value));
    ui->baoguang_slider->setValue(value);
}
