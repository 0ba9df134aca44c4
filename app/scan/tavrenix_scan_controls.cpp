// The scan page's left pane: freeze, focus, zoom, rotation and exposure.
#include "tavrenix.h"

#include <QIcon>
#include <QMutexLocker>
#include <initializer_list>
#include <utility>

#include "appcontext.h"
#include "controlcenter.h"
#include "dorvix.h"
#include "framestate.h"
#include "scanstate.h"
#include "tavrenix_form.h"

namespace {

constexpr int kExposureProperty = 1;
constexpr int kAutoExposureValue = -5;
constexpr int kZoomStepAtMin = 50;
constexpr int kZoomStepAtMax = 70;

// 100 x 1.05^(step - 50) in single precision, by repeated multiplication,
// truncated: the rule the present page's zoom uses too.
int zoomPercentOfStep(int step)
{
    float percent = 100.0f;
    for (int i = kZoomStepAtMin; i < step; ++i)
        percent *= 1.05f;
    for (int i = step; i < kZoomStepAtMin; ++i)
        percent *= 1.0f / 1.05f;
    return static_cast<int>(percent);
}

}  // namespace

void Tavrenix::scan_setLeftControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->focus_label, ui->focus_btn, ui->zoom_label, ui->zoom_slider, ui->zoom_num,
             ui->rotate_label, ui->rotate_btn_left, ui->rotate_btn_right, ui->mirror_label,
             ui->mirror_btn_left, ui->mirror_btn_right, ui->baoguang_label, ui->baoguang_slider,
             ui->baoguang_num, ui->btn_baoguang})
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
        int step = value > scanZoomSliderLast ? scanZoomStep + 1 : scanZoomStep - 1;
        if (value == 1)
            step = kZoomStepAtMin;
        else if (value == 20)
            step = kZoomStepAtMax;
        fn_scanZoomApply(step);
        scanZoomSliderLast = value;
    }
    ui->scan_video->clearSelection();
}

void Tavrenix::fn_scanZoomApply(int step)
{
    int percent = zoomPercentOfStep(step);
    while (percent < 100)
        percent = zoomPercentOfStep(++step);
    scanZoomStep = step;
    scanZoomPercent = percent;
    const float f = percent / 100.0f;
    const QWidget* view = ui->scan_view;
    const int w = static_cast<int>(view->width() * f);
    const int h = static_cast<int>(view->height() * f);
    ui->scan_video->setGeometry((view->width() - w) / 2, (view->height() - h) / 2, w, h);
}

// After a turn the view takes the picture's proportion, upright or lying.
void Tavrenix::scan_clearAndFitView()
{
    displayFrame = QImage();
    ui->scan_video->clearImage();
    const QSize size = ui->scan_view->size();
    const int longer = qMax(size.width(), size.height());
    const int shorter = qMin(size.width(), size.height());
    const bool fourThree = (longer / 4) * 3 == shorter;
    int rw = fourThree ? 4 : 16;
    int rh = fourThree ? 3 : 9;
    if (rotateAngle == 90 || rotateAngle == 270)
        std::swap(rw, rh);
    const QRect fitted = fn_ratioRect(fn_scanViewArea(), rw, rh);
    ui->scan_view->setGeometry(fitted);
    ui->scan_video->setGeometry(0, 0, fitted.width(), fitted.height());
    ui->scan_video->clearSelection();
}

void Tavrenix::scan_slots_rotate_left()
{
    {
        QMutexLocker lock(&frameMutex);
        rotateAngle = rotateAngle == 0 ? 270 : rotateAngle - 90;
        scan_clearAndFitView();
    }
    ui->zoom_slider->setValue(1);
}

void Tavrenix::scan_slots_rotate_right()
{
    {
        QMutexLocker lock(&frameMutex);
        rotateAngle = rotateAngle == 270 ? 0 : rotateAngle + 90;
        scan_clearAndFitView();
    }
    ui->zoom_slider->setValue(1);
}

void Tavrenix::fn_scan_baoguang()
{
    if (!AppContext::instance()->cameraOpen)
        return;
    eSetCameraProp(0, kAutoExposureValue, kExposureProperty, 1);
    AppContext::writeSetting(QStringLiteral("sx/baoguang_auto"), QStringLiteral("1"));
    ui->btn_baoguang->setText(tr("1 Auto"));
}

void Tavrenix::scan_slots_baoguang(int value)
{
    scan_styleSlider(ui->baoguang_slider, value, ui->baoguang_slider->minimum());
    if (AppContext::instance()->cameraOpen)
        eSetCameraProp(0, value, kExposureProperty, 0);
    ui->baoguang_num->setText(QString::number(value));
    AppContext::writeSetting(QStringLiteral("sx/baoguang"), QString::number(value));
    AppContext::writeSetting(QStringLiteral("sx/baoguang_auto"), QStringLiteral("0"));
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
