// The scan page's geometry: fitting a proportion into an area, the strip
// between its two bars, and opening or collapsing the right bar.
#include "tavrenix.h"

#include <QPixmap>

#include "hcodescan.h"
#include "scanstate.h"
#include "tavrenix_form.h"

QRect Tavrenix::fn_ratioRect(QRect area, int ratioW, int ratioH)
{
    // A zero or negative term would break the divisions below, so the caller gets an empty
    // rectangle at the area's centre instead.
    if (ratioW <= 0 || ratioH <= 0)
        return QRect(area.center(), QSize(0, 0));
    // Whole-number division keeps the proportion exact. For 4:3 in 1000x700, 700/3 is 233 and
    // 1000/4 is 250, so 233 wins and the result is 932x699. An area smaller than the terms gives 0
    // and an empty rectangle.
    const int k = qMin(area.height() / ratioH, area.width() / ratioW);
    QRect result(0, 0, ratioW * k, ratioH * k);
    result.moveCenter(area.center());
    return result;
}

QRect Tavrenix::fn_scanViewArea()
{
    const QWidget* left = ui->scan_left_bar;
    const int x = left->x() + left->width();
    return QRect(x, left->y(), ui->scan_right_bar->x() - x, left->height());
}

void Tavrenix::fn_scanRightBar_open(int page)
{
    ui->scan_right_label_1->setPixmap(QPixmap(QStringLiteral(":/static/scan_right/shang.png")));
    ui->scan_right_label_2->hide();
    QToolButton* chosen = page == 0 ? ui->scan_right_btn_1 : ui->scan_right_btn_2;
    QToolButton* other = page == 0 ? ui->scan_right_btn_2 : ui->scan_right_btn_1;
    // The chosen button takes the first button's place; for page 0 this changes nothing.
    chosen->setGeometry(ui->scan_right_btn_1->geometry());
    chosen->show();
    other->hide();
    ui->scan_right_stackedWidget->setCurrentIndex(page);
    ui->scan_right_stackedWidget->show();
}

void Tavrenix::fn_scanRightBar_mode(int mode)
{
    // Choosing the mode that is already open closes the bar, so one button both opens and
    // collapses it.
    if (mode == scanPage().scanRightBarMode()) {
        scan_collapseRightBar();
    } else {
        fn_scanRightBar_open(mode);
        scanPage().setScanRightBarMode(mode);
        if (mode == 0) {
            // The outline and manual crop exclude each other, so the outline returns only while
            // crop is off.
            scanPage().setScanOutlineShown(scanPage().scanManualCrop() ? 0 : 1);
        } else {
            scanPage().setScanOutlineShown(0);
            scan_replaceCodeScanFrame();
        }
    }
    ui->scan_video->clearSelection();
}

void Tavrenix::scan_collapseRightBar()
{
    ui->scan_right_stackedWidget->hide();
    ui->scan_right_label_1->setPixmap(QPixmap(QStringLiteral(":/static/scan_right/xia.png")));
    ui->scan_right_label_1->show();
    ui->scan_right_label_2->show();
    ui->scan_right_btn_1->show();
    ui->scan_right_btn_2->show();
    scanPage().setScanRightBarMode(-1);
    ui->scan_tishi_label->hide();
    fn_styleScanRightBar();
    scanPage().setScanOutlineShown(0);
    scan_releaseCodeScanFrame();
}

void Tavrenix::scan_replaceCodeScanFrame()
{
    // The old frame goes first, so the pointer never drops one that is still shown.
    scan_releaseCodeScanFrame();
    codeScanFrame = new HCodeScan(this, ui->scan_view->geometry());
    codeScanFrame->show();
}

void Tavrenix::scan_releaseCodeScanFrame()
{
    if (codeScanFrame) {
        // Clearing the pointer makes a repeated release do nothing.
        codeScanFrame->deleteLater();
        codeScanFrame = nullptr;
    }
}
