// The scan page's document options: automatic scan, manual crop,
// orientation and format.
#include "tavrenix.h"

#include <QIcon>

#include "scanstate.h"
#include "tavrenix_form.h"

namespace {

QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

}  // namespace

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
    scanPage().setScanManualCrop(!scanPage().scanManualCrop());
    scanPage().setScanOutlineShown(scanPage().scanManualCrop() ? 0 : 1);
    ui->scan_page2_btn_manual->setIcon(switchIcon(scanPage().scanManualCrop()));
    // Turning crop on keeps a rectangle drawn before; turning it off forgets it.
    if (!scanPage().scanManualCrop())
        ui->scan_video->clearSelection();
}

void Tavrenix::scan_mode_doc_orientation()
{
    scanPage().setScanAutoOrientation(!scanPage().scanAutoOrientation());
    ui->scan_page2_btn_auto_orientation->setIcon(switchIcon(scanPage().scanAutoOrientation()));
}
