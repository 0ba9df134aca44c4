// The top bar: its wiring and quit question, the page switch of its two
// tabs, and the settings button.
//
// The top bar's wiring, the quit question, hiding the bars and the update page.
#include "tavrenix.h"

#include <QDebug>
#include <QIcon>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>

#include "appcontext.h"
#include "barstyle.h"
#include "closedialog.h"
#include "controlcenter.h"
#include "framestate.h"
#include "myvideo.h"
#include "ocrloading.h"
#include "quit.h"
#include "scanstate.h"
#include "settings.h"
#include "settingsdialog.h"
#include "startup.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "toolmode.h"
#include "urlopener.h"
#include "viewfit.h"

namespace {
// The maker's download page; fixed in the program, never read from settings.
const char kDownloadPage[] = "https://www.pelmor.com/download-list";
// Turns of the event loop a quit waits for open questions to go.
constexpr int kMostQuitDeferrals = 100;
}  // namespace

void Tavrenix::fn_connectTopBar()
{
    connect(ui->btn_settings, &QToolButton::clicked, this, &Tavrenix::func_topBar_settings);
    connect(ui->btn_yanjing, &QToolButton::clicked, this, &Tavrenix::func_topBar_hideAndShowBar);
    connect(ui->btn_update, &QToolButton::clicked, this, &Tavrenix::fn_topBar_update);
    connect(
        ui->btn_present, &QPushButton::clicked, ui->btn_present, [this] { ui->stackedWidget->setCurrentIndex(0); },
        Qt::DirectConnection);
    connect(
        ui->btn_scan, &QPushButton::clicked, ui->btn_scan, [this] { ui->stackedWidget->setCurrentIndex(1); },
        Qt::DirectConnection);
    connect(
        ui->btn_zuixiaohua, &QToolButton::clicked, ui->btn_zuixiaohua, [this] { showMinimized(); },
        Qt::DirectConnection);
    connect(ui->btn_zuidahua, &QToolButton::clicked, this, &Tavrenix::func_topBar_zuidahua);
    connect(ui->btn_guanbi, &QToolButton::clicked, this, &Tavrenix::func_topBar_guanbi);
}

void Tavrenix::setUIState(bool flag)
{
    qDebug() << "is has device:" << flag;
}

void Tavrenix::func_topBar_guanbi()
{
    if (closeDialog) {
        disconnect(closeDialog, nullptr, this, nullptr);
        delete closeDialog;
    }
    closeDialog = new CloseDialog(this);
    connect(closeDialog, &CloseDialog::isClose, this, &Tavrenix::func_topBar_guanbi_receive);
    closeDialog->show();
}

void Tavrenix::func_topBar_guanbi_receive(bool yes)
{
    if (closeDialog) {
        closeDialog->close();
        disconnect(closeDialog, nullptr, this, nullptr);
        closeDialog->deleteLater();
        closeDialog = nullptr;
    }
    if (!yes)
        return;
    // A question still open (a save-as dialog) holds the program in its own
    // event loop: answered first, the quit goes on once that loop is left.
    if (quitdrain::closeModalDialogs() || quitdrain::insideNestedLoop()) {
        if (++quitDeferrals <= kMostQuitDeferrals) {
            QTimer::singleShot(0, this, [this] { func_topBar_guanbi_receive(true); });
            return;
        }
    }
    // A scan pressed just before keeps its file and its notice.
    quitdrain::finishBackgroundJobs();
    QMutexLocker lock(&frameMutex);
    close();
}

void Tavrenix::func_topBar_hideAndShowBar()
{
    setBarsVisible(!barsShown);
}

// Without a browser the press must not go unanswered: the notice names the
// page, so it can be opened elsewhere.
void Tavrenix::fn_topBar_update()
{
    const QString page = QString::fromLatin1(kDownloadPage);
    urlopener::open(QUrl(page, QUrl::TolerantMode), this, [this, page] {
        fn_showFailedTip(tr("No web browser could be opened. Updates are at %1").arg(page));
    });
}

// The top bar placed across the window and styled for the skin colour and
// the page shown. Run first by every relayout.
namespace {

const char kTopBarStyle[] =
    "QWidget#top_bar{background-color:#%1;}QToolButton{background-color:#%1;border:none;padding:0px;}"
    "QToolButton#btn_settings:enabled{background-color:#%1;border:none;padding:0px;}"
    "QToolButton#btn_settings:disabled{background-color:#80%1;border:none;padding:0px;}";
const char kPageTabOn[] =
    "border:none;border-bottom:4px solid #FFBD3B;border-top:4px solid #%1;color:#FFBD3B;font-weight:500;";
const char kPageTabOff[] =
    "border:none;border-bottom:4px solid #%1;border-top:4px solid #%1;color:#FFFFFF;font-weight:500;";

constexpr int kBarHeight = 64;
constexpr int kSquare = 64;
constexpr int kTabWidth = 240;

using barstyle::setIcon;

}  // namespace

void Tavrenix::fn_styleTopBar()
{
    const AppContext* ctx = AppContext::instance();
    const QString skin = ctx->skinColour();
    const int sw = ctx->screenWidth;
    ui->top_bar->setGeometry(0, 0, sw, kBarHeight);
    ui->top_bar->setStyleSheet(barstyle::skinned(kTopBarStyle));

    ui->btn_settings->setGeometry(0, 0, kSquare, kBarHeight);
    ui->btn_yanjing->setGeometry(kSquare, 0, kSquare, kBarHeight);
    ui->btn_update->setGeometry(2 * kSquare, 0, kSquare, kBarHeight);
    ui->btn_present->setGeometry(sw / 2 - kTabWidth, 0, kTabWidth, kBarHeight);
    ui->btn_scan->setGeometry(sw / 2, 0, kTabWidth, kBarHeight);
    ui->btn_zuixiaohua->setGeometry(sw - 3 * kSquare, 0, kSquare, kBarHeight);
    ui->btn_zuidahua->setGeometry(sw - 2 * kSquare, 0, kSquare, kBarHeight);
    ui->btn_guanbi->setGeometry(sw - kSquare, 0, kSquare, kBarHeight);

    setIcon(ui->btn_settings, ":/static/top_bar/settings.png", 24);
    setIcon(ui->btn_yanjing, ":/static/top_bar/hide.png", 24);
    setIcon(ui->btn_update, ":/static/top_bar/update.png", 24);
    setIcon(ui->btn_zuixiaohua, ":/static/top_bar/zuixiaohua.png", 32);
    setIcon(ui->btn_guanbi, ":/static/top_bar/guanbi.png", 32);
    // The restore picture while the window fills the screen it started on.
    setIcon(ui->btn_zuidahua,
            sw == ctx->screenWidthInitial ? ":/static/top_bar/bianxiao.png" : ":/static/top_bar/bianda.png", 32);

    ui->btn_present->setText(" " + tr("Lusket"));
    ui->btn_present->setFont(ctx->fontBold18);
    ui->btn_scan->setText(" " + tr("Scanner"));
    ui->btn_scan->setFont(ctx->fontBold18);

    const bool presentShown = ui->stackedWidget->currentIndex() == 0;
    setIcon(ui->btn_present, presentShown ? ":/static/top_bar/present1.png" : ":/static/top_bar/present2.png", 24);
    setIcon(ui->btn_scan, presentShown ? ":/static/top_bar/scan2.png" : ":/static/top_bar/scan1.png", 24);
    ui->btn_present->setStyleSheet(QString::fromLatin1(presentShown ? kPageTabOn : kPageTabOff).arg(skin));
    ui->btn_scan->setStyleSheet(QString::fromLatin1(presentShown ? kPageTabOff : kPageTabOn).arg(skin));
    ui->btn_yanjing->setVisible(presentShown);
}

// Switching between the present page and the scan page: what each switch
// tears down, and the camera reopened at the page's own stored resolution
// with the page's picture area fitted to it.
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

// The settings button: the settings window and its two requests, a new
// camera resolution and a new interface language.
void Tavrenix::func_topBar_settings()
{
    if (settingsDialog) {
        disconnect(settingsDialog, nullptr, this, nullptr);
        delete settingsDialog;
    }
    settingsDialog = new SettingsDialog(this, controlCenter->resolutionList());
    connect(settingsDialog, &SettingsDialog::com_changeResolution, this,
            &Tavrenix::func_topBar_settings_changeResolution);
    connect(settingsDialog, &SettingsDialog::com_changeSoftwareLanguage, this,
            &Tavrenix::func_topBar_settings_changeLanguage);
    settingsDialog->show();
}

// The camera opens again at the chosen mode; the page's view takes the
// mode's shape, unturned, unmirrored and unzoomed.
void Tavrenix::func_topBar_settings_changeResolution(int index)
{
    controlCenter->changeResolution(index);
    {
        QMutexLocker lock(&frameMutex);
        liveView().setRotateAngle(0);
        liveView().setMirrorHor(false);
        liveView().setMirrorVer(false);
    }
    // An index past the list (the camera went since the dialog opened, or a
    // smaller model) fits the mode the camera clamps to; no list, no fit.
    const QSize mode = viewfit::resolutionAt(controlCenter->resolutionList(), index);
    if (!mode.isValid())
        return;
    const bool fourThree = viewfit::isFourThree(mode);
    AppContext* ctx = AppContext::instance();
    if (ctx->pageMode != 0) {
        ui->zoom_slider->setValue(1);
        const QRect rect = fn_ratioRect(fn_scanViewArea(), fourThree ? 4 : 16, fourThree ? 3 : 9);
        ui->scan_view->setGeometry(rect);
        ui->scan_video->setGeometry(0, 0, rect.width(), rect.height());
        return;
    }
    ui->horizontalSlider->setValue(1);
    const QRect view = viewfit::liveViewRect(ctx->screenWidth, ctx->screenHeight, fourThree);
    ctx->viewBaseWidth = view.width();
    ctx->viewBaseHeight = view.height();
    ui->view_bar->setGeometry(view);
}

void Tavrenix::func_topBar_settings_changeLanguage()
{
    startup::installLanguage(appTranslator);
}
