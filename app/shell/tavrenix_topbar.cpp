// The top bar's wiring and the quit question.
#include "tavrenix.h"

#include <QDebug>
#include <QMutexLocker>

#include "closedialog.h"
#include "tavrenix_form.h"

void Tavrenix::fn_connectTopBar()
{
    connect(ui->btn_settings, &QToolButton::clicked, this, &Tavrenix::func_topBar_settings);
    connect(ui->btn_yanjing, &QToolButton::clicked, this, &Tavrenix::func_topBar_hideAndShowBar);
    connect(ui->btn_update, &QToolButton::clicked, this, &Tavrenix::fn_topBar_update);
    connect(ui->btn_present, &QPushButton::clicked, ui->btn_present,
            [this] { ui->stackedWidget->setCurrentIndex(0); }, Qt::DirectConnection);
    connect(ui->btn_scan, &QPushButton::clicked, ui->btn_scan,
            [this] { ui->stackedWidget->setCurrentIndex(1); }, Qt::DirectConnection);
    connect(ui->btn_zuixiaohua, &QToolButton::clicked, ui->btn_zuixiaohua, [this] { showMinimized(); },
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
