/*
 * Builds an overlay as large as its parent, with a fixed-size panel in the middle. The constructor
 * loads the form, styles and sizes the panel, then centres it and connects the button to close.
 * Each paint event draws the dimmed backdrop.
 */
#include "videocaptip.h"

#include <QLabel>
#include <QPushButton>

#include "appcontext.h"
#include "closedialog.h"
#include "ui_videocaptip.h"

namespace {
constexpr int kPanelWidth = 480;
constexpr int kPanelHeight = 248;
constexpr int kTitleHeight = 48;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 132;
constexpr int kButtonHeight = 40;
}  // namespace

VideoCapTip::VideoCapTip(QWidget* parent) : QWidget(parent), ui(new Ui::VideoCapTip)
{
    ui->setupUi(this);
    // The parent's size is taken once, here; nothing in this class follows a later resize of the
    // parent.
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    styleWidgets();
    // This must come after styleWidgets, which gives the panel the size used here. In a 1280 x 720
    // parent the panel lands at 400, 236.
    ui->widget->move((width() - ui->widget->width()) / 2, (height() - ui->widget->height()) / 2);
    connect(ui->pushButton, &QPushButton::clicked, this, &VideoCapTip::close);
}

VideoCapTip::~VideoCapTip()
{
    delete ui;
}

// The same look as the other overlay dialogs: panel, title band, fonts and
// a full-size button.
void VideoCapTip::styleWidgets()
{
    const AppContext* ctx = AppContext::instance();
    ui->widget->resize(kPanelWidth, kPanelHeight);
    styleOverlayPanel(ui->widget);
    ui->label->setGeometry(0, 0, kPanelWidth, kTitleHeight);
    styleOverlayTitle(ui->label);
    for (QLabel* text : {ui->label_2, ui->label_3}) {
        text->setFont(ctx->fontMedium16);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
    }
    ui->label_2->setStyleSheet(QStringLiteral("color:#231F20;font-weight:500;"));
    // The rows must fit the panel's 248 px: this text spans 72 to 104, the next 112 to 176, and
    // the button starts at 192.
    ui->label_2->setGeometry(kMargin, kTitleHeight + 24, kPanelWidth - 2 * kMargin, 32);
    ui->label_3->setStyleSheet(QStringLiteral("color:#575757;font-weight:400;"));
    ui->label_3->setGeometry(kMargin, kTitleHeight + 64, kPanelWidth - 2 * kMargin, 64);
    styleOverlayButton(ui->pushButton);
    ui->pushButton->setGeometry((kPanelWidth - kButtonWidth) / 2, kPanelHeight - kButtonHeight - kMargin, kButtonWidth,
                                kButtonHeight);
}

void VideoCapTip::paintEvent(QPaintEvent*)
{
    paintDimmedBackdrop(this);
}
