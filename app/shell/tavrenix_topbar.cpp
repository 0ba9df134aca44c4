// The top bar's wiring, the quit question, hiding the bars and the update page.
#include "tavrenix.h"

#include <QDebug>
#include <QMutexLocker>
#include <QUrl>

#include "closedialog.h"
#include "tavrenix_form.h"
#include "urlopener.h"

namespace {
// The maker's download page; fixed in the program, never read from settings.
const char kDownloadPage[] = "https://www.pelmor.com/download-list";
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
    if (yes) {
        QMutexLocker lock(&frameMutex);
        close();
    }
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
    if (!urlopener::open(QUrl(page, QUrl::TolerantMode)))
        fn_showFailedTip(tr("No web browser could be opened. Updates are at %1").arg(page));
}
