/*
 * Shows the quit question on a dimmed overlay and supplies the painting and styling helpers for
 * such overlays. Each time it is shown, the dialog takes a picture of its parent, and paintEvent
 * draws that picture with the dimming on top. A click on either button only emits isClose.
 */
#include "closedialog.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QShowEvent>

#include "appcontext.h"
#include "ui_closedialog.h"

void paintDimmedBackdrop(QWidget* widget)
{
    paintDimmedBackdrop(widget, QPixmap());
}

void paintDimmedBackdrop(QWidget* widget, const QPixmap& behind)
{
    QPainter painter(widget);
    if (!behind.isNull())
        painter.drawPixmap(0, 0, behind);
    // Drawn after the picture so that it darkens it. The first two hex digits are the alpha, 128
    // of 255.
    painter.fillRect(QRect(0, 0, widget->width(), widget->height()), QColor("#80000000"));
}

void makeDimmedOverlay(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setWindowModality(Qt::ApplicationModal);
    const AppContext* ctx = AppContext::instance();
    // The size must be set before anything is centred in the dialog, as CloseDialog::styleWidgets
    // does from width() and height().
    dialog->setFixedSize(ctx->screenWidth, ctx->screenHeight);
    // The picture of the parent is painted from the overlay's top left corner, so the two have to
    // start at the same point.
    if (QWidget* parent = dialog->parentWidget())
        dialog->move(parent->pos());
}

void styleOverlayPanel(QWidget* panel)
{
    // The selector names the panel by its object name, which keeps the background and the rounding
    // off its children.
    panel->setStyleSheet(
        QStringLiteral("QWidget#%1{background-color:#F0F0F0;border-radius:16px;}").arg(panel->objectName()));
}

void styleOverlayTitle(QLabel* title)
{
    title->setStyleSheet(
        "background-color:#309DBC;color:#FFF;font-weight:500;border-top-left-radius:16px;"
        "border-top-right-radius:16px;");
    title->setFont(AppContext::instance()->fontBold18);
    title->setAlignment(Qt::AlignCenter);
}

void styleOverlayButton(QPushButton* button)
{
    button->setStyleSheet(
        "QPushButton{background-color:#FFFFFF;border:none;border-radius:4px;color:#231F20;"
        "font-weight:400;}QPushButton:hover{background-color:#FFFFFF;border:2px solid #0096D6;"
        "border-radius:4px;color:#231F20;font-weight:400;}");
    button->setFont(AppContext::instance()->fontMedium16);
}

CloseDialog::CloseDialog(QWidget* parent) : QDialog(parent), ui(new Ui::CloseDialogClass)
{
    ui->setupUi(this);
    makeDimmedOverlay(this);
    styleWidgets();

    connect(ui->pushButton, &QPushButton::clicked, this, [this] { emit isClose(false); });
    connect(ui->pushButton_2, &QPushButton::clicked, this, [this] { emit isClose(true); });
}

CloseDialog::~CloseDialog()
{
    delete ui;
}

void CloseDialog::styleWidgets()
{
    const AppContext* ctx = AppContext::instance();
    styleOverlayPanel(ui->widget);
    // Centres the panel: 400 wide in an overlay of 1920, it starts at x 760.
    ui->widget->move((width() - ui->widget->width()) / 2, (height() - ui->widget->height()) / 2);

    styleOverlayTitle(ui->label_title);
    ui->label_title->setText(tr("Quit Program?"));

    ui->label->setStyleSheet("color:#000000;font-weight:400;");
    ui->label->setFont(ctx->fontMedium16);
    ui->label->setAlignment(Qt::AlignCenter);
    ui->label->setText(tr("Are you sure you want to quit this program?"));

    styleOverlayButton(ui->pushButton);
    ui->pushButton->setText(tr("Cancel"));

    // Has its own red style in place of styleOverlayButton, so the font is set separately below.
    ui->pushButton_2->setStyleSheet(
        "QPushButton{background-color:#FFFFFF;border:none;border-radius:4px;color:#FF3900;"
        "font-weight:400;}QPushButton:hover{background-color:#FFFFFF;border:2px solid #FF3900;"
        "border-radius:4px;color:#FF3900;font-weight:400;}");
    ui->pushButton_2->setFont(ctx->fontMedium16);
    ui->pushButton_2->setText(tr("Quit"));
}

void CloseDialog::paintEvent(QPaintEvent*)
{
    paintDimmedBackdrop(this, behind_);
}

void CloseDialog::showEvent(QShowEvent* event)
{
    // Taken again on every show, before the first paint, so the picture matches the window's
    // present state. The overlay is a window of its own and does not appear in it. Without a
    // parent, behind_ stays null and only the dimming is painted.
    if (QWidget* window = parentWidget())
        behind_ = window->grab();
    QDialog::showEvent(event);
}

void CloseDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}
