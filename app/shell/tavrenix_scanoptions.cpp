// The scan page's two option pages, built again by every relayout so they
// show the current state: the document options (automatic scan, manual
// crop, orientation, format, scan button) and the code options (QR code or
// barcode, result, open link, scan button). Their connections are unique, so
// rebuilding adds none.
#include "tavrenix.h"

#include <QIcon>
#include <QListView>

#include "appcontext.h"
#include "barstyle.h"
#include "scanstate.h"
#include "tavrenix_form.h"

namespace {

const char kOptionLabelStyle[] = "color:#231F20;font-weight:400;";
const char kActionButtonStyle[] = "background-color:#FFBD3B;border-radius:4px;font-weight:500;";
const char kSegmentOn[] = "background-color:#0096D6;color:#FFFFFF;border:none;";
const char kSegmentOff[] = "background-color:#FFFFFF;color:#231F20;border:none;";
const char kLeftSegmentShape[] = "border-top-left-radius:20px;border-bottom-left-radius:20px;font-weight:500;";
const char kRightSegmentShape[] = "border-top-right-radius:20px;border-bottom-right-radius:20px;font-weight:500;";

// Qt::UniqueConnection is a flag that has to be combined with a connection type, and the or yields
// an integer, hence the cast. Qt can compare only pointers to member functions for uniqueness, so
// a connection that uses this must not have a lambda as its slot.
constexpr auto kUnique = static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection);

// The picture is the only sign of a switch's state, so a changed flag shows only once the icon is
// set again.
QIcon switchIcon(bool on)
{
    return QIcon(on ? QStringLiteral(":/static/scan_right/kai.png") : QStringLiteral(":/static/scan_right/guan.png"));
}

void styleOptionLabel(QLabel* label, QRect geometry)
{
    label->setGeometry(geometry);
    label->setStyleSheet(QString::fromLatin1(kOptionLabelStyle));
    label->setFont(AppContext::instance()->fontMedium16);
}

void styleComboBox(QComboBox* box, QRect geometry)
{
    box->setGeometry(geometry);
    box->setStyleSheet(AppContext::instance()->comboBoxStyle);
    box->setFont(AppContext::instance()->fontMedium16);
    // Each relayout replaces the popup view, so a pointer to the old one must not be kept. The
    // entries and the chosen index belong to the box and its model and survive this.
    box->setView(new QListView());  // the box takes it and deletes the one before
}

void styleSwitch(QToolButton* button, bool on)
{
    // Both switches sit at the same place in their own 68 px rows: 20 + 28 + 20 fills the height,
    // and the label before them ends at 16 + 190 = 206, short of 212.
    button->setGeometry(212, 20, 56, 28);
    button->setIconSize(QSize(56, 28));
    button->setIcon(switchIcon(on));
}

void styleActionButton(QPushButton* button, QRect geometry, const char* icon, const QString& caption)
{
    button->setGeometry(geometry);
    button->setStyleSheet(QString::fromLatin1(kActionButtonStyle));
    barstyle::setIcon(button, icon, 24);
    button->setFont(AppContext::instance()->fontBold16);
    // The leading space keeps the caption off the icon.
    button->setText(" " + caption);
}

}  // namespace

// The document scan button: stops a running automatic scan, else scans
// once or starts the automatic scan chosen.
QString Tavrenix::fn_docScanCaption()
{
    // Asked before the box, because a running scan must offer the stop whatever entry is chosen.
    // Otherwise index 0 is the single scan, and any other index, even -1 for an empty box, gives
    // the automatic caption.
    if (scanPage().scanAutoRunning())
        return tr("Stop Auto Scan");
    return ui->scan_page2_combobox_auto->currentIndex() == 0 ? tr("Scan") : tr("Start Auto Scan");
}

QString Tavrenix::fn_codeScanCaption()
{
    // The same test as qrMode in fn_initScanCodePane, so the caption and the highlighted segment
    // agree; any mode other than 0 counts as barcode.
    return scanPage().codeScanMode() == 0 ? tr("Scan QR Code") : tr("Scan Barcode");
}

void Tavrenix::fn_initScanDocPane()
{
    // The bottom panel hangs from this height, so the stacked widget must have its new size before
    // the pane is built.
    const int pageHeight = ui->scan_right_stackedWidget->height();
    ui->scan_right_page_2->setStyleSheet(QStringLiteral("background-color:#F0F0F0"));

    ui->scan_page2_widget_1->setGeometry(0, 0, 300, 120);
    // Naming the widget in the selector keeps the border on the row itself; a bare declaration
    // would pass it on to the label and the box inside.
    ui->scan_page2_widget_1->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_1{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_1, QRect(16, 20, 268, 20));
    styleComboBox(ui->scan_page2_combobox_auto, QRect(16, 60, 268, 40));

    ui->scan_page2_widget_2->setGeometry(0, 120, 300, 68);
    ui->scan_page2_widget_2->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_2{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_2, QRect(16, 20, 190, 28));
    styleSwitch(ui->scan_page2_btn_manual, scanPage().scanManualCrop());
    // A selection on the scan video does not outlive a relayout.
    ui->scan_video->clearSelection();

    ui->scan_page2_widget_3->setGeometry(0, 188, 300, 68);
    ui->scan_page2_widget_3->setStyleSheet(
        QStringLiteral("QWidget#scan_page2_widget_3{border-bottom:1px solid #E6E6E6;}"));
    styleOptionLabel(ui->scan_page2_label_3, QRect(16, 20, 190, 28));
    styleSwitch(ui->scan_page2_btn_auto_orientation, scanPage().scanAutoOrientation());

    // Anchored to the bottom: at a page height of 600 it covers 460 to 600. The rows above end at
    // 188 + 68 = 256, so the page needs at least 396 px to keep them apart.
    ui->scan_page2_widget_4->setGeometry(0, pageHeight - 140, 300, 140);
    ui->scan_page2_widget_4->setStyleSheet(QStringLiteral("background-color:#FFFFFF"));
    styleOptionLabel(ui->scan_page2_label_4, QRect(16, 20, 140, 40));
    styleComboBox(ui->scan_page2_combobox_jpeg, QRect(164, 20, 120, 40));
    styleActionButton(ui->scan_page2_btn_scan, QRect(16, 80, 268, 40), ":/static/scan_right/document.png",
                      fn_docScanCaption());

    // QOverload picks the int form, as Qt 5 also has one taking a QString. The signal fires for an
    // index set by code too, not just for a user's choice.
    connect(ui->scan_page2_combobox_auto, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Tavrenix::scan_mode_doc_combobox_setAutoScan, kUnique);
    connect(ui->scan_page2_btn_manual, &QToolButton::clicked, this, &Tavrenix::scan_mode_doc_manual, kUnique);
    connect(ui->scan_page2_btn_auto_orientation, &QToolButton::clicked, this, &Tavrenix::scan_mode_doc_orientation,
            kUnique);
    connect(ui->scan_page2_btn_scan, &QPushButton::clicked, this, &Tavrenix::scan_mode_doc_scan, kUnique);
}

void Tavrenix::fn_initScanCodePane()
{
    const AppContext* ctx = AppContext::instance();
    const int pageHeight = ui->scan_right_stackedWidget->height();
    const bool qrMode = scanPage().codeScanMode() == 0;
    ui->scan_right_page_5->setStyleSheet(QStringLiteral("background-color:#F0F0F0"));

    ui->scan_page5_widget_1->setGeometry(0, 0, 300, 80);
    ui->scan_page5_btn_qr->setGeometry(20, 20, 130, 40);
    ui->scan_page5_btn_qr->setFont(ctx->fontBold16);
    // The two segments take opposite branches of qrMode, so exactly one is highlighted. The colour
    // string ends in a semicolon, which lets the shape string be appended directly.
    ui->scan_page5_btn_qr->setStyleSheet(QString::fromLatin1(qrMode ? kSegmentOn : kSegmentOff) +
                                         QString::fromLatin1(kLeftSegmentShape));
    ui->scan_page5_btn_bar->setGeometry(150, 20, 130, 40);
    ui->scan_page5_btn_bar->setFont(ctx->fontBold16);
    ui->scan_page5_btn_bar->setStyleSheet(QString::fromLatin1(qrMode ? kSegmentOff : kSegmentOn) +
                                          QString::fromLatin1(kRightSegmentShape));

    // The result panel, shown by a finished reading.
    ui->scan_page5_widget_2->setGeometry(0, pageHeight - 310, 300, 166);
    // A relayout hides the result and link panels even if a reading was on show.
    ui->scan_page5_widget_2->hide();
    ui->scan_page5_title->setGeometry(16, 16, 268, 22);
    ui->scan_page5_title->setStyleSheet(QStringLiteral("color:#231F20;font-weight:500;"));
    ui->scan_page5_title->setFont(ctx->fontBold18);
    ui->scan_page5_res->setGeometry(16, 50, 268, 100);
    ui->scan_page5_res->setStyleSheet(QStringLiteral("border:none;font-weight:400;"));
    ui->scan_page5_res->setFont(ctx->fontMedium16);
    ui->scan_page5_res->setReadOnly(true);
    // Decoded text is often one long run without spaces, which word wrapping could not break to
    // fit the 268 px width.
    ui->scan_page5_res->setWordWrapMode(QTextOption::WrapAnywhere);

    // The open-link panel, shown for a decoded web link.
    ui->scan_page5_widget_3->setGeometry(0, pageHeight - 144, 300, 64);
    ui->scan_page5_widget_3->setStyleSheet(QStringLiteral("QWidget#scan_page5_widget_3{background-color:#FFFFFF;}"));
    ui->scan_page5_widget_3->hide();
    // The button reaches the panel's lower edge (16 + 48 = 64); the gap beneath it comes from the
    // top margin of the scan button's panel.
    ui->scan_page5_btn_openLink->setGeometry(16, 16, 268, 48);
    ui->scan_page5_btn_openLink->setStyleSheet(QStringLiteral(
        "background-color:#FFFFFF;color:#231F20;border-radius:4px;border:2px solid #FFBD3B;font-weight:500;"));
    ui->scan_page5_btn_openLink->setFont(ctx->fontBold16);
    barstyle::setIcon(ui->scan_page5_btn_openLink, ":/static/scan_right/open_link.png", 24);
    ui->scan_page5_btn_openLink->setText(" " + tr("Open Link"));

    // The three lower panels meet without gaps: at a page height of 700 the result covers 390 to
    // 556, the link 556 to 620 and this one 620 to 700. Changing one height means moving the
    // panels above it.
    ui->scan_page5_widget_4->setGeometry(0, pageHeight - 80, 300, 80);
    ui->scan_page5_widget_4->setStyleSheet(QStringLiteral("QWidget#scan_page5_widget_4{background-color:#FFFFFF;}"));
    styleActionButton(ui->scan_page5_btn_scan, QRect(16, 16, 268, 48), ":/static/scan_right/code.png",
                      fn_codeScanCaption());

    connect(ui->scan_page5_btn_qr, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_qr, kUnique);
    connect(ui->scan_page5_btn_bar, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_bar, kUnique);
    connect(ui->scan_page5_btn_openLink, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_open, kUnique);
    connect(ui->scan_page5_btn_scan, &QPushButton::clicked, this, &Tavrenix::scan_mode_code_scan, kUnique);
}
