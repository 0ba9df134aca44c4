/*
 * Lays two equal buttons edge to edge in a fixed frameless bar and turns a click on either into
 * one signal that carries the number of the choice. The captions are kept apart from the layout,
 * so a language change sets them again without rebuilding the bar.
 */
#include "mubuandgaoliangdialog.h"

#include <QEvent>

#include "appcontext.h"
#include "ui_mubuandgaoliangdialog.h"
#include "windowshape.h"

namespace {

// Rounds the left corners alone; the other style rounds the right ones, so the two buttons read as
// one bar.
const char kCoverUpStyle[] =
    "QPushButton{background-color:#FFF;color:#231F20;padding:16px;border-top-left-radius:8px;"
    "border-bottom-left-radius:8px;}"
    "QPushButton:hover{background-color:#0096D6;color:#FFF;padding:16px;border-top-left-radius:8px;"
    "border-bottom-left-radius:8px;}";
const char kHighlightStyle[] =
    "QPushButton{background-color:#FFF;color:#231F20;padding:16px;border-top-right-radius:8px;"
    "border-bottom-right-radius:8px;}"
    "QPushButton:hover{background-color:#0096D6;color:#FFF;padding:16px;border-top-right-radius:8px;"
    "border-bottom-right-radius:8px;}";

}  // namespace

MubuAndGaoliangDialog::MubuAndGaoliangDialog(QWidget* parent) : QDialog(parent), ui(new Ui::MubuAndGaoliangDialogClass)
{
    ui->setupUi(this);
    // The translucent background needs the frameless window; without it the corners outside the
    // rounding would show as opaque.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    setFixedSize(280, 56);
    ui->widget->setGeometry(0, 0, 280, 56);
    ui->widget->setStyleSheet(QStringLiteral("background-color:transparent;border:none;"));

    const QFont& font = AppContext::instance()->fontBold16;
    ui->btn_mask->setGeometry(0, 0, 140, 56);
    ui->btn_mask->setStyleSheet(QString::fromLatin1(kCoverUpStyle));
    ui->btn_mask->setFont(font);
    ui->btn_highlight->setGeometry(140, 0, 140, 56);
    ui->btn_highlight->setStyleSheet(QString::fromLatin1(kHighlightStyle));
    ui->btn_highlight->setFont(font);
    setCaptions();

    // The numbers must match the receiver's test: fn_mask_create builds the curtain for 0 and the
    // spotlight for any other value.
    connect(ui->btn_mask, &QPushButton::clicked, this, [this] { emit s_showWidgetType(0); });
    connect(ui->btn_highlight, &QPushButton::clicked, this, [this] { emit s_showWidgetType(1); });
}

MubuAndGaoliangDialog::~MubuAndGaoliangDialog()
{
    delete ui;
}

void MubuAndGaoliangDialog::setCaptions()
{
    ui->btn_mask->setText(tr("Cover Up"));
    ui->btn_highlight->setText(tr("Highlight"));
}

void MubuAndGaoliangDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi may write the form's own texts into the buttons, so setCaptions has to
        // come after it.
        ui->retranslateUi(this);
        setCaptions();
        return;
    }
    QDialog::changeEvent(event);
}
