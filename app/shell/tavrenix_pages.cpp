// Switching between the present page and the scan page: what each switch
// tears down, and the camera reopened at the page's own stored resolution
// with the page's picture area fitted to it.
#include "tavrenix.h"

#include <QIcon>
#include <QMutexLocker>

#include <climits>

#include "appcontext.h"
#include "controlcenter.h"
#include "framestate.h"
#include "myvideo.h"
#include "ocrloading.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "toolmode.h"
#include "viewfit.h"

namespace {

// "%1" is the skin colour.
const char* const kTabCurrent =
    "border:none;border-bottom:4px solid #FFBD3B;border-top:4px solid #%1;color:#FFBD3B;font-weight:500;";
const char* const kTabOther =
    "border:none;border-bottom:4px solid #%1;border-top:4px solid #%1;color:#FFFFFF;font-weight:500;";

void styleTabs(QPushButton* current, const char* currentIcon, QPushButton* other, const char* otherIcon,
               const QString& currentStyle, const QString& otherStyle)
{
    current->setIcon(QIcon(QString::fromLatin1(currentIcon)));
    current->setStyleSheet(currentStyle);
    other->setIcon(QIcon(QString::fromLatin1(otherIcon)));
    other->setStyleSheet(otherStyle);
}

}  // namespace

void Tavrenix::func_stacked_widget_change(int index)
{
    AppContext* ctx = AppContext::instance();
    ctx->pageMode = index;
    const QString skin = ctx->skinColour();
    const QString currentTab = QString::fromLatin1(kTabCurrent).arg(skin);
    const QString otherTab = QString::fromLatin1(kTabOther).arg(skin);
    if (ocrLoading) {
        ocrLoading->deleteLater();
        ocrLoading = nullptr;
    }
    if (index == 0)
        fn_enterPresentPage(currentTab, otherTab);
    else if (index == 1)
        fn_enterScanPage(currentTab, otherTab);
    update();
}

void Tavrenix::fn_enterPresentPage(const QString& currentTab, const QString& otherTab)
{
    styleTabs(ui->btn_present, ":/static/top_bar/present1.png", ui->btn_scan, ":/static/top_bar/scan2.png",
              currentTab, otherTab);
    ui->btn_yanjing->show();
    ui->btn_update->show();
    scan_releaseCodeScanFrame();
    {
        QMutexLocker lock(&frameMutex);
        rotateAngle = 0;
    }
    scanOutlineShown = 0;

    AppContext* ctx = AppContext::instance();
    if (!ctx->cameraOpen)
        return;
    const QSize picture = fn_reopenCameraAt(settingkeys::resolutionTeaching);
    if (picture.isEmpty())
        return;
    const QSize fitted = viewfit::fittedViewSize(viewfit::isFourThree(picture), 0, ctx->screenHeight);
    ctx->viewBaseWidth = fitted.width();
    ctx->viewBaseHeight = fitted.height();
    ui->view_bar->setGeometry(viewfit::centredOnScreen(fitted, ctx->screenWidth, ctx->screenHeight));
    ui->horizontalSlider->setValue(1);
}

void Tavrenix::fn_enterScanPage(const QString& currentTab, const QString& otherTab)
{
    styleTabs(ui->btn_scan, ":/static/top_bar/scan1.png", ui->btn_present, ":/static/top_bar/present2.png",
              currentTab, otherTab);
    ui->btn_yanjing->hide();
    ui->btn_update->hide();

    fn_changeToolBarStatus();
    toolMode = ToolModeNone;
    AppContext* ctx = AppContext::instance();
    if (ctx->recordingActive)
        func_toolBar_luxiang_stop();
    if (savedTip) {
        savedTip->deleteLater();
        savedTip = nullptr;
    }
    fn_masks_releaseLater();
    fn_attributeDialog_closeForSwitch();
    {
        QMutexLocker lock(&frameMutex);
        rotateAngle = 0;
    }

    if (ctx->cameraOpen) {
        const QSize picture = fn_reopenCameraAt(settingkeys::resolutionScan);
        if (!picture.isEmpty()) {
            const QSize ratio = viewfit::ratioOf(viewfit::isFourThree(picture));
            const QRect fitted = fn_ratioRect(fn_scanViewArea(), ratio.width(), ratio.height());
            ui->scan_view->setGeometry(fitted);
            ui->scan_video->setGeometry(0, 0, fitted.width(), fitted.height());
            ui->scan_video->clearSelection();
            ui->zoom_slider->setValue(1);
        }
    }
    if (scanRightBarMode == 0 && !scanManualCrop)
        scanOutlineShown = 1;
    else if (scanRightBarMode == 1)
        scan_replaceCodeScanFrame();
}

// Reopens the camera at the page's stored resolution and returns the picture
// size of that entry, or an empty size when the camera lists none. A stored
// index past the list (written for a camera with more modes) stands for the
// list's last entry; the stored value itself is left alone.
QSize Tavrenix::fn_reopenCameraAt(const SettingKey& key)
{
    const int stored = readIntSetting(key, 0, INT_MAX);
    const QStringList modes = controlCenter->resolutionList();
    const int index = modes.isEmpty() ? stored : viewfit::clampedIndex(stored, modes.size());
    controlCenter->changeResolution(index);
    {
        QMutexLocker lock(&frameMutex);
        displayFrame = QImage();
    }
    return modes.isEmpty() ? QSize() : viewfit::parseResolution(modes.at(index));
}
