// The scan page's right bar: document options (automatic scan, manual crop,
// orientation, format) and code options (QR code or barcode, open link).
#include "tavrenix.h"

#include <QDesktopServices>
#include <QIcon>
#include <QUrl>

#include "codelink.h"
#include "scanstate.h"
#include "tavrenix_form.h"

namespace {

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

}  // namespace

bool isOpenableWebLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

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
    scanManualCrop = !scanManualCrop;
    scanOutlineShown = scanManualCrop ? 0 : 1;
    ui->scan_page2_btn_manual->setIcon(switchIcon(scanManualCrop));
    // Turning crop on keeps a rectangle drawn before; turning it off forgets it.
    if (!scanManualCrop)
        ui->scan_video->clearSelection();
}

void Tavrenix::scan_mode_doc_orientation()
{
    scanAutoOrientation = !scanAutoOrientation;
    ui->scan_page2_btn_auto_orientation->setIcon(switchIcon(scanAutoOrientation));
}

void Tavrenix::scan_mode_code_qr()
{
    codeScanMode = 0;
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#FFFFFF;color:#000000;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;");
    ui->scan_page5_title->setText(tr("Link Preview"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan QR Code"));
    scan_hideCodeResults();
}

void Tavrenix::scan_mode_code_bar()
{
    codeScanMode = 1;
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#FFFFFF;color:#231F20;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;font-weight:500;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;font-weight:500;");
    ui->scan_page5_title->setText(tr("Barcode Info"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan Barcode"));
    scan_hideCodeResults();
}

void Tavrenix::scan_hideCodeResults()
{
    ui->scan_page5_widget_2->hide();
    ui->scan_page5_widget_3->hide();
}

void Tavrenix::scan_mode_code_open()
{
    const QString text = ui->scan_page5_res->toPlainText();
    if (isOpenableWebLink(text))
        QDesktopServices::openUrl(QUrl(text.trimmed(), QUrl::StrictMode));
}
