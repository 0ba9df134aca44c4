#include "tishidialog.h"

#include <QDesktopServices>
#include <QIcon>
#include <QPixmap>
#include <QUrl>

#include "appcontext.h"
#include "noticetext.h"
#include "ui_tishidialog.h"
#include "windowshape.h"

namespace {
constexpr int kIconSize = 24;
constexpr int kTextLeft = 50;
constexpr int kButtonHeight = 48;
constexpr int kWindowMargin = 16;  // kept free at each side of the window
// Beside its text the notice holds the icon and the close button, and in
// its saved form the open-folder button.
constexpr int kFailedParts = 100;
constexpr int kSavedParts = 270;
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

// The notice is as wide as its path needs, or as the window allows with
// the path wrapped onto more lines.
void TishiDialog::buildWidgets()
{
    const bool failed = kind == Kind::Failed;
    const int widest = AppContext::instance()->screenWidth - 2 * kWindowMargin - (failed ? kFailedParts : kSavedParts);
    const QSize text = noticetext::fit(ui->label2, path, widest);
    const int w = text.width();
    const int h = noticetext::noticeHeight(text);
    const int iconTop = (h - kIconSize) / 2;

    ui->label1->setPixmap(
        QPixmap(failed ? QStringLiteral(":/static/tishi/fail.png") : QStringLiteral(":/static/tishi/tubiao.png")));
    ui->label1->setScaledContents(true);
    ui->label1->setGeometry(16, iconTop, kIconSize, kIconSize);
    ui->label2->setGeometry(kTextLeft, noticetext::kMargin, w, text.height());

    ui->toolButton->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    ui->toolButton->setGeometry(w + 60, iconTop, kIconSize, kIconSize);
    ui->toolButton->setStyleSheet(QStringLiteral("background-color:#FFFFFF;border:none;border-radius:12px;"));

    ui->widget->setGeometry(0, 0, w + kFailedParts, h);
    ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background-color:#FFFFFF;border:1px solid %1;"
                                             "border-radius:24px;}")
                                  .arg(failed ? "#FF3900" : "#00D072"));
    if (failed) {
        ui->pushButton->hide();
        resize(w + kFailedParts, h);
        return;
    }

    ui->pushButton->setIcon(QIcon(QStringLiteral(":/static/tishi/wenjianjia .png")));
    ui->pushButton->setIconSize(QSize(kIconSize, kIconSize));
    ui->pushButton->setText(QStringLiteral(" ") + tr("Open Folder"));
    ui->pushButton->setGeometry(w + 120, (h - kButtonHeight) / 2, 150, kButtonHeight);
    ui->pushButton->setStyleSheet(QStringLiteral("background-color:#FFFFFF;border:none;border-radius:24px;"));

    resize(w + kSavedParts, h);
}

// The save folder, wherever this file went (a save dialog may have put it
// elsewhere).
void TishiDialog::openSaveFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(saveDir));
    close();
}
