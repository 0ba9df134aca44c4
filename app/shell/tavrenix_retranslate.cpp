// The window's own captions after a language change. The form's text setter
// runs first and puts its placeholders back; this replaces them with the
// captions for the current state.
#include "tavrenix.h"

#include <QPixmap>

#include "appcontext.h"
#include "scanstate.h"
#include "tavrenix_form.h"

void Tavrenix::fn_retranslate()
{
    const QString space = QStringLiteral(" ");
    ui->btn_present->setText(space + tr("Lusket"));
    ui->btn_scan->setText(space + tr("Scanner"));
    ui->label->setText(tr("Zoom"));
    ui->label_3->setText(tr("Rotate"));
    ui->btn_xuanzhuan_left->setText(space + tr("Turn Left"));
    ui->btn_xuanzhuan_right->setText(space + tr("Turn Right"));
    ui->label_4->setText(tr("Mirror"));
    ui->btn_jingxiang_hor->setText(space + tr("Horizontal"));
    ui->btn_jingxiang_ver->setText(space + tr("Vertical"));

    const QStringList tileTexts = {tr("Import Image"), tr("Take Snapshot"), tr("Cancel"), tr("Remove Image"),
                                   space + tr("Place Snapshot")};
    for (int n = 1; n <= tileWidgets.size(); ++n)
        fn_duibi_retranslateTile(tileTexts, tileWidgets.at(n - 1), n);

    ui->freeze_image_label->setText(tr("Freeze Image"));
    ui->focus_btn->setText(space + tr("Auto Focus"));
    ui->zoom_label->setText(tr("Zoom"));
    ui->rotate_label->setText(tr("Rotate"));
    ui->rotate_btn_left->setText(space + tr("Turn Left"));
    ui->rotate_btn_right->setText(space + tr("Turn Right"));
    ui->mirror_label->setText(tr("Mirror"));
    ui->mirror_btn_left->setText(space + tr("Horizontal"));
    ui->mirror_btn_right->setText(space + tr("Vertical"));
    ui->baoguang_label->setText(tr("Exposure"));
    ui->scan_right_btn_1->setText(space + tr("Snapshot"));
    ui->scan_right_btn_2->setText(space + tr("QR / Barcode"));
    ui->scan_page2_label_1->setText(tr("Auto Scan"));
    ui->scan_page2_label_2->setText(tr("Manual Crop"));
    ui->scan_page2_label_4->setText(tr("Export Format"));
    ui->scan_page2_label_3->setText(tr("Auto Orientation"));
    ui->scan_page5_btn_qr->setText(tr("QR Code"));
    ui->scan_page5_btn_bar->setText(tr("Barcode"));
    ui->scan_page5_title->setText(scanPage().codeScanMode() == 0 ? tr("Link Preview") : tr("Barcode Info"));
    ui->scan_tishi_openDir->setText(space + tr("Open Folder"));
    ui->scan_page2_btn_scan->setText(space + fn_docScanCaption());
    ui->scan_page5_btn_openLink->setText(space + tr("Open Link"));
    ui->scan_page5_btn_scan->setText(space + fn_codeScanCaption());
    // The form's text took the arrows' pictures; the first one points up
    // while its option page is open.
    const QPixmap down(QStringLiteral(":/static/scan_right/xia.png"));
    const QPixmap up(QStringLiteral(":/static/scan_right/shang.png"));
    ui->scan_right_label_1->setPixmap(scanPage().scanRightBarMode() == -1 ? down : up);
    ui->scan_right_label_2->setPixmap(down);

    // The form's texts also reset what shows the state: the two zoom values
    // and the exposure mode.
    ui->label_suofang->setText(QString::number(ui->horizontalSlider->value()) + ".0X");
    ui->zoom_num->setText(QString::number(ui->zoom_slider->value()) + ".0X");
    ui->btn_baoguang->setText(fn_exposureAutoCaption());

    if (!AppContext::instance()->cameraOpen)
        fn_showNoDevice(true);
}
