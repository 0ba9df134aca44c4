#include "tishidialog.h"

#include <QDesktopServices>
#include <QIcon>
#include <QPixmap>
#include <QUrl>

#include "appcontext.h"
#include "ui_tishidialog.h"
#include "windowshape.h"

namespace {
constexpr int kHeight = 48;
constexpr int kIconSize = 24;
constexpr int kTextLeft = 50;
}  // namespace

TishiDialog::TishiDialog(QWidget* parent, QString path, Kind kind)
    : QDialog(parent), ui(new Ui::TishiDialogClass), path(path), kind(kind)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    buildWidgets();
    connect(ui->toolButton, &QToolButton::clicked, this, &TishiDialog::close);
    connect(ui->pushButton, &QPushButton::clicked, this, &TishiDialog::openSaveFolder);
}

TishiDialog::~TishiDialog()
{
    delete ui;
}

// The notice is as wide as its path needs.
void TishiDialog::buildWidgets()
{
    const bool failed = kind == Kind::Failed;
    ui->label1->setPixmap(
        QPixmap(failed ? QStringLiteral(":/static/tishi/fail.png") : QStringLiteral(":/static/tishi/tubiao.png")));
    ui->label1->setScaledContents(true);
    ui->label1->setGeometry(16, 12, kIconSize, kIconSize);

    // A file name is shown as it is, never read as markup.
    ui->label2->setTextFormat(Qt::PlainText);
    ui->label2->setText(path);
    ui->label2->adjustSize();
    const int w = ui->label2->width();
    ui->label2->setGeometry(kTextLeft, 12, w, kIconSize);

    ui->toolButton->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    ui->toolButton->setGeometry(w + 60, 12, kIconSize, kIconSize);
    ui->toolButton->setStyleSheet(QStringLiteral("background-color:#FFFFFF;border:none;border-radius:12px;"));

    ui->widget->setGeometry(0, 0, w + 100, kHeight);
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background-color:#FFFFFF;border:1px solid %1;"
                                             "border-radius:24px;}")
                                  .arg(failed ? "#FF3900" : "#00D072"));
    if (failed) {
        ui->pushButton->hide();
        resize(w + 100, kHeight);
        return;
    }

    ui->pushButton->setIcon(QIcon(QStringLiteral(":/static/tishi/wenjianjia .png")));
    ui->pushButton->setIconSize(QSize(kIconSize, kIconSize));
    ui->pushButton->setText(QStringLiteral(" ") + tr("Open Folder"));
    ui->pushButton->setGeometry(w + 120, 0, 150, kHeight);
    ui->pushButton->setStyleSheet(QStringLiteral("background-color:#FFFFFF;border:none;border-radius:24px;"));

    resize(w + 270, kHeight);
}

// The save folder, wherever this file went (a save dialog may have put it
// elsewhere).
void TishiDialog::openSaveFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(saveDir));
    close();
}
