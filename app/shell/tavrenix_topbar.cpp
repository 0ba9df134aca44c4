// The top bar's wiring, the quit question, hiding the bars and the update page.
#include "tavrenix.h"

#include <QDebug>
#include <QDesktopServices>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>

#include "closedialog.h"
#include "quitdrain.h"
#include "tavrenix_form.h"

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

void Tavrenix::fn_topBar_update()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kDownloadPage), QUrl::TolerantMode));
}
