// Switching between the present page and the scan page: what each switch
// tears down, and the camera reopened at the page's own stored resolution
// with the page's picture area fitted to it.
#include "tavrenix.h"

#include <QIcon>
#include <QMutexLocker>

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

// The tabs show which page is current; the eye and update buttons belong to
// the present page.
void styleTopBarForPage(Ui_Tavrenix* ui, bool present, const QString& skin)
{
    const QString current = QString::fromLatin1(kTabCurrent).arg(skin);
    const QString other = QString::fromLatin1(kTabOther).arg(skin);
    ui->btn_present->setIcon(QIcon(present ? QStringLiteral(":/static/top_bar/present1.png")
                                           : QStringLiteral(":/static/top_bar/present2.png")));
    ui->btn_present->setStyleSheet(present ? current : other);
    ui->btn_scan->setIcon(
        QIcon(present ? QStringLiteral(":/static/top_bar/scan2.png") : QStringLiteral(":/static/top_bar/scan1.png")));
    ui->btn_scan->setStyleSheet(present ? other : current);
    ui->btn_yanjing->setVisible(present);
    ui->btn_update->setVisible(present);
}

}  // namespace

void Tavrenix::func_stacked_widget_change(int index)
{
    AppContext* ctx = AppContext::instance();
    ctx->pageMode = index;
    if (ocrLoading) {
        ocrLoading->deleteLater();
        ocrLoading = nullptr;
    }
    if (index == 0 || index == 1)
        styleTopBarForPage(ui, index == 0, ctx->skinColour());
    if (index == 0)
        fn_enterPresentPage();
    else if (index == 1)
        fn_enterScanPage();
    update();
}

void Tavrenix::fn_enterPresentPage()
{
    scan_releaseCodeScanFrame();
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle(0);
    }
    scanPage().setScanOutlineShown(0);

    AppContext* ctx = AppContext::instance();
    if (!ctx->cameraOpen)
        return;
    const QSize picture = fn_reopenCameraAt(settingkeys::resolutionTeaching);
    if (picture.isEmpty())
        return;
    const QRect view = viewfit::liveViewRect(ctx->screenWidth, ctx->screenHeight, viewfit::isFourThree(picture));
    ctx->viewBaseWidth = view.width();
    ctx->viewBaseHeight = view.height();
    ui->view_bar->setGeometry(view);
    ui->horizontalSlider->setValue(1);
}

void Tavrenix::fn_enterScanPage()
{
    fn_changeToolBarStatus();
    annotation().setToolMode(ToolNone);
    AppContext* ctx = AppContext::instance();
    // An older notice goes first: the one saying where the stopped
    // recording went stays up.
    fn_releasePopup(Popup::SavedTip, true);
    if (ctx->recordingActive)
        func_toolBar_luxiang_stop();
    fn_releasePopup(Popup::Curtain, true);
    fn_releasePopup(Popup::Spotlight, true);
    fn_attributeDialog_closeForSwitch();
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle(0);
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
    if (scanPage().scanRightBarMode() == 0 && !scanPage().scanManualCrop())
        scanPage().setScanOutlineShown(1);
    else if (scanPage().scanRightBarMode() == 1)
        scan_replaceCodeScanFrame();
}

// Reopens the camera at the page's stored resolution and returns the picture
// size of that entry, or an empty size when the camera lists none. A stored
// index past the list (written for a camera with more modes) stands for the
// list's last entry; the stored value itself is left alone.
QSize Tavrenix::fn_reopenCameraAt(const SettingKey& key)
{
    const QStringList modes = controlCenter->resolutionList();
    const int index = readResolutionIndex(key, modes.size());
    controlCenter->changeResolution(index);
    {
        QMutexLocker lock(&frameMutex);
        displayFrame = QImage();
    }
    return viewfit::resolutionAt(modes, index);
}
