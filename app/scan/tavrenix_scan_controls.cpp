// The scan page's controls: the left pane, the view's geometry with the
// right bar, and the document options with the timed scan.
//
// The scan page's left pane: freeze, focus, zoom, rotation and exposure.
#include "tavrenix.h"

#include <algorithm>
#include <initializer_list>
#include <QIcon>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QTimer>

#include "appcontext.h"
#include "controlcenter.h"
#include "dorvix.h"
#include "framestate.h"
#include "myvideo.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "timedscan.h"
#include "viewfit.h"

namespace {

constexpr int kExposureProperty = 1;
constexpr int kAutoExposureValue = -5;

}  // namespace

// The freeze button itself is left out of this list, so it stays usable while the view is frozen
// and can undo the freeze.
void Tavrenix::scan_setLeftControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->focus_label, ui->focus_btn, ui->zoom_label, ui->zoom_slider, ui->zoom_num, ui->rotate_label,
             ui->rotate_btn_left, ui->rotate_btn_right, ui->mirror_label, ui->mirror_btn_left, ui->mirror_btn_right,
             ui->baoguang_label, ui->baoguang_slider, ui->baoguang_num, ui->btn_baoguang})
        w->setEnabled(enabled);
}

// Each press flips scanFrozen. Freezing writes the picture on display to frozenImagePath and
// disables the other left-pane controls; unfreezing enables them again and writes no file.
void Tavrenix::scan_slots_dongjie()
{
    AppContext* ctx = AppContext::instance();
    ctx->scanFrozen = !ctx->scanFrozen;
    if (ctx->scanFrozen) {
        QImage frozen;
        {
            // Only the copy is made under the lock. The save below works on that copy after the
            // lock is released, so writing the file never holds up other users of displayFrame.
            QMutexLocker lock(&frameMutex);
            frozen = displayFrame.copy();
        }
        // displayFrame is null after scan_clearAndFitView until a new picture arrives. Nothing is
        // saved then, and whatever already lies at frozenImagePath stays as it is.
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

// A slider at its minimum gets a style of its own: zoom 1 with minimum 1 takes sliderStyleAtMin,
// zoom 2 takes sliderStyle.
void Tavrenix::scan_styleSlider(QWidget* slider, int value, int minimum)
{
    const AppContext* ctx = AppContext::instance();
    slider->setStyleSheet(value > minimum ? ctx->sliderStyle : ctx->sliderStyleAtMin);
}

// The new zoom step is worked out from three things: the new slider value, the value of the
// previous call and the step in force. The selection is dropped afterwards because the video
// widget it was drawn on has changed its size.
void Tavrenix::scan_slots_suofang(int value)
{
    scan_styleSlider(ui->zoom_slider, value, 1);
    {
        QMutexLocker lock(&frameMutex);
        ui->zoom_num->setText(QString::number(value) + ".0X");
        // This has to come before setScanZoomSliderLast below; once the new value is stored,
        // nextZoomStep would see no difference between the old and the new position.
        fn_scanZoomApply(viewfit::nextZoomStep(value, scanPage().scanZoomSliderLast(), scanZoomStep));
        scanPage().setScanZoomSliderLast(value);
    }
    ui->scan_video->clearSelection();
}

// Takes no lock of its own: scan_slots_suofang calls it with frameMutex held. The step kept is the
// one raisedZoom returns, which need not be the one passed in.
void Tavrenix::fn_scanZoomApply(int step)
{
    const viewfit::Zoom zoom = viewfit::raisedZoom(step);
    scanZoomStep = zoom.step;
    scanZoomPercent = zoom.percent;
    const QSize view = ui->scan_view->size();
    const QSize zoomed = viewfit::zoomedSize(view, zoom.percent);
    // Centres the video widget on the view. When it is larger than the view the offsets turn
    // negative and the overhang is shared by both sides: 1200 px in an 800 px view starts at -200.
    ui->scan_video->setGeometry((view.width() - zoomed.width()) / 2, (view.height() - zoomed.height()) / 2,
                                zoomed.width(), zoomed.height());
}

// After a turn the view takes the picture's proportion, upright or lying.
void Tavrenix::scan_clearAndFitView()
{
    // Changes displayFrame without locking, so the caller must hold frameMutex, as scan_turnView
    // does.
    displayFrame = QImage();
    ui->scan_video->clearImage();
    QSize ratio = viewfit::ratioOf(viewfit::isFourThree(ui->scan_view->size()));
    // At a quarter turn either way the proportion is swapped, for example 4:3 to 3:4, before it is
    // fitted between the bars.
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
        // Adding 360 keeps the left operand of % from going negative, as the remainder would then
        // be negative too: 0 - 90 + 360 gives 270, and 270 + 90 + 360 gives 720, so 0.
        liveView().setRotateAngle((liveView().rotateAngle() + degrees + 360) % 360);
        scan_clearAndFitView();
    }
    // The turned view starts again at zoom 1. This stands outside the locked block because
    // scan_slots_suofang takes frameMutex itself and a slider change can reach it before setValue
    // returns.
    ui->zoom_slider->setValue(1);
    // The viewfinder frames the view in its new shape.
    if (codeScanFrame)
        scan_replaceCodeScanFrame();
}

// Without an open camera nothing changes, neither the stored setting nor the button text. This
// differs from scan_slots_baoguang, which stores the value even then and only skips the camera
// call.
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
    // Choosing a value by hand ends automatic exposure, in the settings as well as on the button.
    writeSetting(settingkeys::baoguangAuto, QStringLiteral("0"));
    ui->btn_baoguang->setText(tr("Auto"));
}

void Tavrenix::scan_lineEdit_baoguang_return()
{
    const QString text = ui->baoguang_num->text().trimmed();
    // toInt gives 0 for text that is no number, so such input is treated like an empty field or a
    // lone minus sign. The clamp below then brings 0 into the slider's range if it lies outside.
    int value = (text.isEmpty() || text == QLatin1String("-")) ? 0 : text.toInt();
    value = qBound(ui->baoguang_slider->minimum(), value, ui->baoguang_slider->maximum());
    // The field is rewritten here and not left to the slider, since setValue emits no change when
    // the slider already has that value. With a maximum of 10 and the slider at 10, a typed 25
    // would otherwise stay in the field.
    ui->baoguang_num->setText(QString::number(value));
    ui->baoguang_slider->setValue(value);
}

// The scan page's geometry: fitting a proportion into an area, the strip
// between its two bars, and opening or collapsing the right bar.
QRect Tavrenix::fn_ratioRect(QRect area, int ratioW, int ratioH)
{
    // Guards the divisions below; the result is an empty rectangle.
    if (ratioW <= 0 || ratioH <= 0)
        return QRect(area.center(), QSize(0, 0));
    // The scale is a whole number, so the proportion is exact but a few pixels may stay unused:
    // 4:3 in 1000 x 700 gives min(233, 250) = 233, thus 932 x 699. An area smaller than the ratio
    // numbers themselves gives 0 and an empty rectangle.
    const int k = qMin(area.height() / ratioH, area.width() / ratioW);
    QRect result(0, 0, ratioW * k, ratioH * k);
    result.moveCenter(area.center());
    return result;
}

// Spans from the left bar's right edge to the right bar's left edge, at the left bar's top and
// height. A left bar ending at 200 and a right bar starting at 1000 leave 800 px.
QRect Tavrenix::fn_scanViewArea()
{
    const QWidget* left = ui->scan_left_bar;
    const int x = left->x() + left->width();
    return QRect(x, left->y(), ui->scan_right_bar->x() - x, left->height());
}

void Tavrenix::fn_scanRightBar_open(int page)
{
    ui->scan_right_label_1->setPixmap(QPixmap(QStringLiteral(":/static/scan_right/shang.png")));
    ui->scan_right_label_2->hide();
    QToolButton* chosen = page == 0 ? ui->scan_right_btn_1 : ui->scan_right_btn_2;
    QToolButton* other = page == 0 ? ui->scan_right_btn_2 : ui->scan_right_btn_1;
    // Whichever button is chosen takes the first button's place, as the other one is hidden while
    // the bar is open.
    chosen->setGeometry(ui->scan_right_btn_1->geometry());
    chosen->show();
    other->hide();
    ui->scan_right_stackedWidget->setCurrentIndex(page);
    ui->scan_right_stackedWidget->show();
}

// Asking for the mode already open collapses the bar. Otherwise mode 0 shows the document page,
// with the page outline unless manual crop is on, and the other mode shows the code page with the
// viewfinder and no outline.
void Tavrenix::fn_scanRightBar_mode(int mode)
{
    if (mode == scanPage().scanRightBarMode()) {
        scan_collapseRightBar();
    } else {
        fn_scanRightBar_open(mode);
        scanPage().setScanRightBarMode(mode);
        if (mode == 0) {
            scanPage().setScanOutlineShown(scanPage().scanManualCrop() ? 0 : 1);
        } else {
            scanPage().setScanOutlineShown(0);
            scan_replaceCodeScanFrame();
        }
    }
    ui->scan_video->clearSelection();
}

void Tavrenix::scan_collapseRightBar()
{
    ui->scan_right_stackedWidget->hide();
    ui->scan_right_label_1->setPixmap(QPixmap(QStringLiteral(":/static/scan_right/xia.png")));
    ui->scan_right_label_1->show();
    ui->scan_right_label_2->show();
    ui->scan_right_btn_1->show();
    ui->scan_right_btn_2->show();
    // -1 equals neither mode, so the next request for 0 or 1 opens the bar instead of collapsing
    // it again.
    scanPage().setScanRightBarMode(-1);
    // Only the label is hidden; a timed scan is not stopped here, and its next count shows the
    // label again.
    ui->scan_tishi_label->hide();
    fn_styleScanRightBar();
    scanPage().setScanOutlineShown(0);
    scan_releaseCodeScanFrame();
}

// The viewfinder gets its geometry only when it is built, so a changed view needs a new one.
void Tavrenix::scan_replaceCodeScanFrame()
{
    scan_releaseCodeScanFrame();
    codeScanFrame = new HCodeScan(this, ui->scan_view->geometry());
    codeScanFrame->show();
}

void Tavrenix::scan_releaseCodeScanFrame()
{
    if (codeScanFrame) {
        codeScanFrame->deleteLater();
        // deleteLater destroys the object only once control is back in the event loop. Clearing
        // the pointer at once lets scan_turnView and a second release see that there is no
        // viewfinder.
        codeScanFrame = nullptr;
    }
}

// The scan page's document options: automatic scan, manual crop,
// orientation and format.
namespace {

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

}  // namespace

// The position in this box is the format number handed to the scan, so the order of the entries
// matters. The three text formats come last and are offered for single scans only, which leaves
// JPEG to PDF at 0 to 3 in both lists. Refilling the box drops the earlier choice and selects
// JPEG.
void Tavrenix::scan_mode_doc_combobox_setAutoScan(int index)
{
    ui->scan_page2_btn_scan->setText(" " + (index == 0 ? tr("Scan") : tr("Start Auto Scan")));
    QComboBox* formats = ui->scan_page2_combobox_jpeg;
    formats->clear();
    formats->addItems({"JPEG", "PNG", "TIFF", "PDF"});
    if (index == 0)
        formats->addItems({"Word", "Excel", "Text"});
}

void Tavrenix::scan_mode_doc_manual()
{
    scanPage().setScanManualCrop(!scanPage().scanManualCrop());
    // Outline and manual crop exclude each other: the outline is shown just while crop is off.
    scanPage().setScanOutlineShown(scanPage().scanManualCrop() ? 0 : 1);
    ui->scan_page2_btn_manual->setIcon(switchIcon(scanPage().scanManualCrop()));
    // Turning crop on keeps a rectangle drawn before; turning it off forgets it.
    if (!scanPage().scanManualCrop())
        ui->scan_video->clearSelection();
}

void Tavrenix::scan_mode_doc_orientation()
{
    scanPage().setScanAutoOrientation(!scanPage().scanAutoOrientation());
    ui->scan_page2_btn_auto_orientation->setIcon(switchIcon(scanPage().scanAutoOrientation()));
}

// Timed automatic scanning in the window: the two timers reach the
// controller, and the controller's state shows on the scan button, the
// countdown hint and the closing notice.
void Tavrenix::scan_info_timer_slots()
{
    scan_timedScan()->countdownTick();
}

// Built and wired on the first call; later calls return the same controller, so its signals are
// connected once.
TimedScanController* Tavrenix::scan_timedScan()
{
    if (timedScan)
        return timedScan;
    // The two timers are the page set-up's, their timeouts wired to the slots above.
    timedScan = new TimedScanController(
        std::make_unique<QtTimedScanClock>(countdownTimer, autoScanTimer, this),
        [this](int format, TimedScanController::CaptureDone done) { scan_timedCapture(format, std::move(done)); },
        this);
    connect(timedScan, &TimedScanController::runningChanged, this, [this](bool running) {
        // Cleared at the start of a run and not at its end, so that the finished handler can still
        // read why the last capture failed.
        if (running)
            timedScanFailure = TimedScanFailure();
        scanPage().setScanAutoRunning(running);
        ui->scan_page2_btn_scan->setText(" " + (running ? tr("Stop Auto Scan") : tr("Start Auto Scan")));
    });
    connect(timedScan, &TimedScanController::countdownShown, this,
            [this](int seconds) { fn_showCaptureTip(tr("Capturing in ") + QString::number(seconds)); });
    connect(timedScan, &TimedScanController::capturingShown, this, [this] { fn_showCaptureTip(tr("Capturing...")); });
    connect(timedScan, &TimedScanController::hintHidden, this, [this] { ui->scan_tishi_label->hide(); });
    connect(timedScan, &TimedScanController::finished, this, [this](int saved) {
        // A run with both saved and failed pages reports its count here; each failure already had
        // its own notice from scan_timedCapture.
        if (saved > 0) {
            fn_showScanTip(QString::number(saved) + " " + tr("scans saved to") + " " + saveDir);
            return;
        }
        // Nothing saved is no success: say so, and why.
        fn_showScanFailTip(timedScanFailure.summary());
    });
    return timedScan;
}

namespace {

constexpr int kCaptureTipHeight = 38;
constexpr int kCaptureTipGap = 8;

// 54 px above the page's bottom, or above the saved or failed notice that is
// up there: a notice shown meanwhile lies over the pill until its next count,
// and then the pill moves out of the way of the notice's file name.
int captureTipTop(const Ui_Tavrenix* ui, int screenHeight)
{
    const int top = screenHeight - 54;
    for (const QWidget* notice : {ui->scan_tishi_widget, ui->scan_code_fail_widget}) {
        // At a screen height of 720 the usual top is 666. A one-line notice starts at 656, so the
        // pill goes to 656 - 38 - 8 = 610. The first notice found is enough, since showing one
        // hides the other.
        if (!notice->isHidden())
            return std::min(top, notice->y() - kCaptureTipHeight - kCaptureTipGap);
    }
    return top;
}

}  // namespace

// Sets no hide timer: the label stays until the single scan's report, the controller's hintHidden
// or the collapse of the right bar hides it.
void Tavrenix::fn_showCaptureTip(const QString& text)
{
    const AppContext* ctx = AppContext::instance();
    QLabel* tip = ui->scan_tishi_label;
    // With the right bar collapsed the label keeps the style it has.
    if (scanPage().scanRightBarMode() == 0 || scanPage().scanRightBarMode() == 1)
        tip->setStyleSheet("background-color:#FFBD3B;color:#231F20;border-radius:19px;padding:8px 16px;");
    tip->setText(text);
    // Must follow the style and the text, as both decide the width read next. The height it finds
    // is replaced by the fixed 38, twice the 19 px corner radius, which makes the ends round.
    tip->adjustSize();
    const int w = tip->width();
    tip->setGeometry((ctx->screenWidth - w) / 2, captureTipTop(ui, ctx->screenHeight), w, kCaptureTipHeight);
    tip->raise();
    tip->show();
}
