// Every resize of the window (its first showing, maximise, restore) places
// every page, bar, pane and view again for the window area, ends the current
// use of the tools and clears the present page's annotations.
#include "tavrenix.h"

#include <QDebug>
#include <QMutexLocker>
#include <QResizeEvent>

#include "appcontext.h"
#include "controlcenter.h"
#include "framestate.h"
#include "scanstate.h"
#include "settings.h"
#include "tavrenix_form.h"
#include "toolmode.h"
#include "viewfit.h"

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
