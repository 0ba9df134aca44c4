// The settings button: the settings window and its two requests, a new
// camera resolution and a new interface language.
#include "tavrenix.h"

#include <QMutexLocker>

#include "appcontext.h"
#include "controlcenter.h"
#include "framestate.h"
#include "settingsdialog.h"
#include "startup.h"
#include "tavrenix_form.h"
#include "viewfit.h"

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
