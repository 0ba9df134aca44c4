// The scan page's two notices at the bottom of the screen: where a scan was
// saved, with a button that opens the save folder, and that a scan failed.
// Each hides itself 5 s after it was last shown; they share one place, so
// showing one hides the other.
#include "tavrenix.h"

#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "appcontext.h"
#include "tavrenix_form.h"

namespace {

constexpr int kNoticeShownMs = 5000;

// A restartable single shot that hides the widget, made on first use.
QTimer* hideTimerFor(QWidget* notice, QObject* owner)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(kNoticeShownMs);
    QObject::connect(timer, &QTimer::timeout, notice, &QWidget::hide);
    return timer;
}

// The text label sized to its text: the notices are laid out around it.
int fitText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);  // paths are shown as they are
    label->setText(text);
    label->adjustSize();
    return label->width();
}

// Centred 64 px above the screen's bottom, in place of the other notice,
// until the timer runs out.
void showAtBottom(QWidget* notice, int width, QWidget* other, QTimer* hideTimer)
{
    const AppContext* ctx = AppContext::instance();
    notice->setGeometry((ctx->screenWidth - width) / 2, ctx->screenHeight - 64, width, 48);
    other->hide();
    notice->raise();
    notice->show();
    hideTimer->start();
}

}  // namespace

void Tavrenix::fn_showScanTip(const QString& text)
{
    QWidget* notice = ui->scan_tishi_widget;
    if (!scanTipTimer) {
        scanTipTimer = hideTimerFor(notice, this);
        connect(ui->scan_tishi_close, &QToolButton::clicked, notice, &QWidget::hide);
        connect(ui->scan_tishi_openDir, &QPushButton::clicked, this, [this] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(saveDir));
            ui->scan_tishi_widget->hide();
        });
    }
    notice->setStyleSheet("QWidget#scan_tishi_widget{background-color:transparent;}QLabel{background-color:#FFF;}");
    ui->scan_tishi_logo->setPixmap(QPixmap(QStringLiteral(":/static/tishi/tubiao.png")).scaled(24, 24));
    ui->scan_tishi_logo->setGeometry(16, 12, 24, 24);
    const int w = fitText(ui->scan_tishi_text, text);
    ui->scan_tishi_text->setGeometry(50, 12, w, 24);

    QToolButton* close = ui->scan_tishi_close;
    close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    close->setIconSize(QSize(24, 24));
    close->setGeometry(w + 60, 12, 24, 24);
    close->setStyleSheet("background-color:#FFFFFF;border:none;border-radius:12px;");

    ui->scan_tishi_widget_1->setGeometry(0, 0, w + 100, 48);
    ui->scan_tishi_widget_1->setStyleSheet(
        "QWidget#scan_tishi_widget_1{background-color:#FFFFFF;border:1px solid #00D072;border-radius:24px;}");

    QPushButton* open = ui->scan_tishi_openDir;
    open->setIcon(QIcon(QStringLiteral(":/static/tishi/wenjianjia .png")));
    open->setIconSize(QSize(24, 24));
    open->setText(" " + tr("Open Folder"));
    open->setGeometry(w + 120, 0, 150, 48);
    open->setStyleSheet("background-color:#FFFFFF;border:none;border-radius:24px;");

    showAtBottom(notice, w + 270, ui->scan_code_fail_widget, scanTipTimer);
}

void Tavrenix::fn_showCodeFailTip(int kind)
{
    QString text;
    if (kind == 0)
        text = tr("No QR Code detected. Please try again.");
    else if (kind == 1)
        text = tr("No Barcode detected. Please try again.");
    else if (kind == 2)
        text = tr("Scan failed. Please try again.");
    fn_showScanFailTip(text);
}

void Tavrenix::fn_showScanFailTip(const QString& text)
{
    QWidget* notice = ui->scan_code_fail_widget;
    if (!codeFailTipTimer) {
        codeFailTipTimer = hideTimerFor(notice, this);
        connect(ui->scan_code_close, &QToolButton::clicked, notice, &QWidget::hide);
    }
    notice->setStyleSheet(
        "QWidget#scan_code_fail_widget{background-color:#FFFFFF;border:1px solid #FF3900;border-radius:24px}"
        "QLabel{background-color:#FFFFFF;}QToolButton{background-color:#FFFFFF;border:none;}");
    ui->scan_code_logo->setPixmap(QPixmap(QStringLiteral(":/static/tishi/fail.png")).scaled(24, 24));
    ui->scan_code_logo->setGeometry(16, 12, 24, 24);
    const int w = fitText(ui->scan_code_text, text);
    ui->scan_code_text->setGeometry(48, 12, w, 24);
    ui->scan_code_close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    ui->scan_code_close->setIconSize(QSize(24, 24));
    ui->scan_code_close->setGeometry(w + 60, 12, 24, 24);

    showAtBottom(notice, w + 96, ui->scan_tishi_widget, codeFailTipTimer);
}
